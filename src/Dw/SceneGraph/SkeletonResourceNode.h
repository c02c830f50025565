#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/ResourceDataNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNodeFactory.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {
class HierarchyDataContainer;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// A skeleton resource ('skl', "SDL " data). Its hierarchy data is read on
// first request and follows moves of the data block.
class SkeletonResourceNode : public ResourceDataNode<ResourceNode> {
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

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override;
  void OnDataReleased() override;

 private:
  void Fill();

  ResourceLoader::HierarchyDataContainer* hierarchy_ = nullptr;
};

class SkeletonResourceNodeFactory : public ResourceNodeFactory<SkeletonResourceNode> {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph.SkeletonNode";
  SkeletonResourceNodeFactory() : ResourceNodeFactory(kCategory) {}
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
