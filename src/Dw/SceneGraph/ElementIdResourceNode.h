#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// An element-id resource ('elb'): its bytes (own copy or the caller's
// handle) and a parser over them that follows moves of the block.
class ElementIdResourceNode : public ResourceNode, public Memory::Alternative::IHandleListener {
 public:
  static const NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.ElementIdResourceNode";
  static constexpr const char* kParserCategory = "Ulka.Engine.Dw.SceneGraph.Resource";
  static constexpr const char* kListenerName = "ElementIdResourceNode";

  ElementIdResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  ElementIdResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                        std::uint32_t size);
  ~ElementIdResourceNode() override;

  const NodeType* GetNodeType() const override { return &kType; }
  ElementId::IElementIdContainer* GetContainer() const { return parser_; }
  Memory::Alternative::IHandle* GetDataHandle() const { return handle_; }

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 private:
  void Attach();

  bool ownsData_ = false;
  Memory::Alternative::IHandle* handle_ = nullptr;
  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  ElementId::ElementIdBinaryParser* parser_ = nullptr;
};

class ElementIdResourceNodeFactory : public ReferencedResourceNodeFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.ElementIdNode";
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data, std::uint32_t size,
              ResourceAllocationContext* context) override;
  ResourceNode* CreateFromHandle(std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle,
                                 std::uint32_t size, ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(ElementIdResourceNode); }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
