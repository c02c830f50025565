#include "Component/source/Resource/ResourceModuleBase.h"

#include "Component/source/Resource/Resource.h"

namespace Component::Resource {

namespace {

template <class Index, class Key>
Resource* FindShared(Index& index, const Key& key, std::uint32_t offset, std::uint32_t size) {
  auto [it, end] = index.equal_range(key);
  for (; it != end; ++it) {
    Resource* resource = it->second;
    // A whole-file request takes the size of the first entry read whole.
    if (size == 0) size = resource->GetFileSize();
    if (resource->GetOffset() == offset && resource->GetRequestedSize() >= size && resource->GetState() < kDead) {
      resource->AddRef();
      return resource;
    }
  }
  return nullptr;
}

}  // namespace

ResourceModuleBase::~ResourceModuleBase() { DeleteIndexed(); }

Resource* ResourceModuleBase::FindById(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size) {
  return FindShared(ids_, fileId, offset, size);
}

Resource* ResourceModuleBase::FindByPath(const Yorb::Misc::Utf8String& path, std::uint32_t offset,
                                         std::uint32_t size) {
  return FindShared(paths_, path, offset, size);
}

void ResourceModuleBase::DeleteIndexed() {
  for (auto it = ids_.begin(); it != ids_.end();) {
    delete it->second;
    it = ids_.erase(it);
  }
  for (auto it = paths_.begin(); it != paths_.end();) {
    delete it->second;
    it = paths_.erase(it);
  }
}

}  // namespace Component::Resource
