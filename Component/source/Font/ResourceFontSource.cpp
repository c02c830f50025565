#include "Component/source/Font/ResourceFontSource.h"

#include "Component/source/Font/FontData.h"
#include "Component/source/Resource/Resource.h"

namespace Component::Font {

namespace {

constexpr bool kPriorityQueue = true;

}  // namespace

ResourceFontSource::ResourceFontSource(Resource::ResourceModuleInterface* resources)
    : resources_(resources) {}

ResourceFontSource::~ResourceFontSource() {
  for (auto& [data, request] : requests_) request.resource->Release(this, request.argument, false, false);
}

bool ResourceFontSource::RequestFile(std::uint32_t fileId, FontData* listener) {
  if (resources_ == nullptr || listener == nullptr || requests_.count(listener) != 0) return false;
  const std::int32_t argument = nextArgument_++;
  Resource::Resource* resource = resources_->ReadById(fileId, 0, 0, kPriorityQueue, this, argument);
  if (resource == nullptr) return false;
  requests_[listener] = Request{resource, argument};
  return true;
}

void ResourceFontSource::ReleaseFile(std::uint32_t, FontData* listener) {
  const auto it = requests_.find(listener);
  if (it == requests_.end()) return;
  // Our registration goes with it when the read has not answered yet.
  it->second.resource->Release(this, it->second.argument, false, false);
  requests_.erase(it);
}

bool ResourceFontSource::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  for (auto& [data, request] : requests_) {
    if (request.resource != resource || request.argument != argument) continue;
    if (!success) return data->OnReadDone(false, nullptr, 0);
    // Parsed under the write lock of the request's data.
    std::uint8_t* bytes = resource->LockDataForWrite();
    if (bytes == nullptr) return false;
    data->OnReadDone(true, bytes, static_cast<std::uint32_t>(resource->GetSize()));
    resource->UnlockDataForWrite(true);
    return true;
  }
  return false;
}

}  // namespace Component::Font
