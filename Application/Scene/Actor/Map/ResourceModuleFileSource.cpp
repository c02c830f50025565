#include "Application/Scene/Actor/Map/ResourceModuleFileSource.h"

#include "Application/Scene/Actor/Map/ResourceNodeManager.h"
#include "Component/source/Resource/FileEvent.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/File/LocalFile.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

constexpr bool kPriority = true;
constexpr bool kFreshRequest = true;

// The opened file as the split read sees it.
class LocalFileReader : public IMapFileReader {
 public:
  explicit LocalFileReader(Yorb::File::LocalFile& file) : file_(file) {}
  std::uint64_t Size() const override { return file_.GetSize(); }
  bool SeekToStart() override { return file_.Seek(0, SEEK_SET); }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override { return file_.Read(buffer, count); }

 private:
  Yorb::File::LocalFile& file_;
};

}  // namespace

// Runs on the file thread; touches only its node manager's buffers.
class ResourceModuleFileSource::EventBridge : public Component::Resource::FileEvent,
                                              public Component::Resource::IFileBufferAllocator {
 public:
  explicit EventBridge(ResourceNodeManager& manager) : manager_(manager) {}

  bool ReadFile(Yorb::File::LocalFile& file, std::int32_t, std::uint8_t**, bool* handledOut) override {
    LocalFileReader reader(file);
    return manager_.OnRead(reader, handledOut);
  }
  IFileBufferAllocator* GetAllocator() override { return this; }
  std::uint8_t* AllocateMainBuffer(Yorb::File::LocalFile&, std::uint32_t size) override {
    return manager_.AllocateMainBuffer(size);
  }
  std::uint8_t* AllocateVideoBuffer(Yorb::File::LocalFile&, std::uint32_t size) override {
    return manager_.AllocateVideoBuffer(size);
  }
  void FreeBuffers(Yorb::File::LocalFile&) override { manager_.FreeBuffers(); }
  void OnFileRead(Yorb::File::LocalFile&, std::int32_t) override {}

 private:
  ResourceNodeManager& manager_;
};

ResourceModuleFileSource::ResourceModuleFileSource(Component::Resource::ResourceModuleInterface& module)
    : module_(module) {}

ResourceModuleFileSource::~ResourceModuleFileSource() {
  while (!requests_.empty()) Release(requests_.begin()->first, false);
}

IMapFileSource::Handle ResourceModuleFileSource::Start(std::uint32_t fileKey, ResourceNodeManager* event) {
  Request request;
  if (event != nullptr) request.bridge = std::make_unique<EventBridge>(*event);
  request.resource =
      module_.ReadById(fileKey, 0, 0, kPriority, nullptr, 0, request.bridge.get(), 0, kFreshRequest);
  if (request.resource == nullptr) return kNoHandle;
  const Handle handle = next_++;
  requests_.emplace(handle, std::move(request));
  return handle;
}

std::int32_t ResourceModuleFileSource::GetState(Handle handle) const {
  const auto it = requests_.find(handle);
  return it == requests_.end() ? kFileStateUnknown : it->second.resource->GetState();
}

const std::uint8_t* ResourceModuleFileSource::GetData(Handle handle) const {
  const auto it = requests_.find(handle);
  if (it == requests_.end()) return nullptr;
  const Request& request = it->second;
  // Locked until the request is released, so that the bytes stay put while
  // the caller reads them.
  if (!request.dataLocked) {
    std::uint8_t* data = request.resource->LockData();
    request.dataLocked = data != nullptr;
    return data;
  }
  return request.resource->GetBuffer();
}

std::uint32_t ResourceModuleFileSource::GetSize(Handle handle) const {
  const auto it = requests_.find(handle);
  if (it == requests_.end()) return 0;
  const std::int32_t size = it->second.resource->GetSize();
  return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

void ResourceModuleFileSource::Release(Handle handle, bool discard) {
  const auto it = requests_.find(handle);
  if (it == requests_.end()) return;
  Request& request = it->second;
  if (request.dataLocked) request.resource->UnlockData();
  // Detaches the reader under the request's lock: the bridge may go after.
  request.resource->Release(nullptr, 0, discard, false);
  requests_.erase(it);
}

}  // namespace Application::Scene::Actor::Map::Resource
