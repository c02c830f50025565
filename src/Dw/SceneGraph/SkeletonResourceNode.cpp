#include "src/Dw/SceneGraph/SkeletonResourceNode.h"

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType SkeletonResourceNode::kType{&ResourceNode::kType};

SkeletonResourceNode::SkeletonResourceNode(const char* name, std::uint32_t type, const void* data,
                                           std::uint32_t size)
    : ResourceNode(name), ownsData_(true), handle_(CopyIntoDataBlock(data, size, kDataCategory)) {
  SetType(type);
  Listen();
}

SkeletonResourceNode::SkeletonResourceNode(const char* name, std::uint32_t type,
                                           Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceNode(name), handle_(handle) {
  SetType(type);
  Listen();
}

SkeletonResourceNode::~SkeletonResourceNode() {
  if (handle_ != nullptr && cookie_ != nullptr) handle_->RemoveListener(cookie_);
  if (ownsData_) FreeDataBlock(handle_);
  ReleaseHierarchyData();
}

void SkeletonResourceNode::Listen() {
  if (handle_ != nullptr) cookie_ = handle_->AddListener(this, const_cast<char*>(kListenerName));
}

void SkeletonResourceNode::Fill() {
  if (hierarchy_ == nullptr) return;
  if (handle_ == nullptr || handle_->Address() == nullptr) {
    hierarchy_->Clear();
    return;
  }
  ResourceLoader::ReadSkeletonData(handle_->Address(), handle_->Size(), hierarchy_);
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

void SkeletonResourceNode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle == handle_) Fill();
}

void SkeletonResourceNode::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  handle_ = nullptr;
  cookie_ = nullptr;
  ownsData_ = false;
  // The records lived in the released block.
  if (hierarchy_ != nullptr) hierarchy_->Clear();
}

bool SkeletonResourceNodeFactory::Create(ResourceNode** out, std::uint32_t type, const char* name,
                                         const void* data, std::uint32_t size,
                                         ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = MakeNode<SkeletonResourceNode>(context, kCategory, name, type, data, size);
  return *out != nullptr;
}

ResourceNode* SkeletonResourceNodeFactory::CreateFromHandle(std::uint32_t type, const char* name,
                                                            Memory::Alternative::IHandle* handle,
                                                            std::uint32_t size,
                                                            ResourceAllocationContext* context) {
  return MakeNode<SkeletonResourceNode>(context, kCategory, name, type, handle, size);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
