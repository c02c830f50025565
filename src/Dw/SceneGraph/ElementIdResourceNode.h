#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// An element-id resource ('elb'): its bytes (own copy or the caller's
// handle) and a parser over them that follows moves of the block.
class ElementIdResourceNode : public ResourceDataNode<ResourceNode> {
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

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;
  void OnDataReleased() override;

 private:
  void Attach();

  ElementId::ElementIdBinaryParser* parser_ = nullptr;
};

class ElementIdResourceNodeFactory : public ResourceNodeFactory<ElementIdResourceNode> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.ElementIdNode";
  ElementIdResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
