#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {
class HierarchyDataContainer;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// A skeleton resource ('skl', "SDL " data). Its hierarchy data is read on
// first request and follows moves of the data block.
class SkeletonResourceNode : public ResourceNode, public Memory::Alternative::IHandleListener {
 public:
  static const NodeType kType;
  static constexpr const char* kDataCategory = "Ulka.Engine.Dw.SkeletonResourceNode";
  static constexpr const char* kContainerCategory = "Ulka.Engine.Dw.SceneGraph";
  static constexpr const char* kListenerName = "SkeletonResourceNode";

  SkeletonResourceNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size);
  SkeletonResourceNode(const char* name, std::uint32_t type, Memory::Alternative::IHandle* handle,
                       std::uint32_t size);
  ~SkeletonResourceNode() override;

  const NodeType* GetNodeType() const override { return &kType; }
  // Null when the node has no data or no memory for the container.
  ResourceLoader::HierarchyDataContainer* GetHierarchyData();
  std::uint32_t GetRecordCount();
  void ReleaseHierarchyData();
  bool HasHierarchyData() const { return hierarchy_ != nullptr; }
  Memory::Alternative::IHandle* GetDataHandle() const { return handle_; }

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 private:
  void Listen();
  void Fill();

  bool ownsData_ = false;
  Memory::Alternative::IHandle* handle_ = nullptr;
  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  ResourceLoader::HierarchyDataContainer* hierarchy_ = nullptr;
};

class SkeletonResourceNodeFactory : public ReferencedResourceNodeFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.SkeletonNode";
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void* data, std::uint32_t size,
              ResourceAllocationContext* context) override;
  ResourceNode* CreateFromHandle(std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle,
                                 std::uint32_t size, ResourceAllocationContext* context) override;
  std::uint32_t GetNodeSize() const override { return sizeof(SkeletonResourceNode); }
  bool AcceptsHandle() const override { return true; }
  bool AcceptsHandleInFile() const override { return true; }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
