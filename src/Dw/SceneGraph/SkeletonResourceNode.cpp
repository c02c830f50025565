#include "src/Dw/SceneGraph/SkeletonResourceNode.h"

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType SkeletonResourceNode::kType{&ResourceNode::kType};

SkeletonResourceNode::SkeletonResourceNode(const char* name, std::uint32_t type, const void* data,
                                           std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(CopyData(data, size, kDataCategory), true);
  Listen(kListenerName);
}

SkeletonResourceNode::SkeletonResourceNode(const char* name, std::uint32_t type,
                                           Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(handle, false);
  Listen(kListenerName);
}

SkeletonResourceNode::~SkeletonResourceNode() {
  ReleaseData();
  ReleaseHierarchyData();
}

void SkeletonResourceNode::Fill() {
  if (hierarchy_ == nullptr) return;
  const Memory::Alternative::IHandle* handle = GetDataHandle();
  if (handle == nullptr || handle->Address() == nullptr) {
    hierarchy_->Clear();
    return;
  }
  ResourceLoader::ReadSkeletonData(handle->Address(), handle->Size(), hierarchy_);
}

ResourceLoader::HierarchyDataContainer* SkeletonResourceNode::GetHierarchyData() {
  if (hierarchy_ == nullptr) {
    hierarchy_ = new (kContainerCategory) ResourceLoader::HierarchyDataContainer();
    Fill();
  }
  return hierarchy_;
}

std::uint32_t SkeletonResourceNode::GetRecordCount() {
  ResourceLoader::HierarchyDataContainer* data = GetHierarchyData();
  return data != nullptr ? data->GetRecordCount() : 0;
}

void SkeletonResourceNode::ReleaseHierarchyData() {
  if (hierarchy_ == nullptr) return;
  hierarchy_->Clear();
  delete hierarchy_;
  hierarchy_ = nullptr;
}

void SkeletonResourceNode::OnDataMoved(std::ptrdiff_t) {
  Fill();
}

void SkeletonResourceNode::OnDataReleased() {
  // The records lived in the released block.
  if (hierarchy_ != nullptr) hierarchy_->Clear();
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
