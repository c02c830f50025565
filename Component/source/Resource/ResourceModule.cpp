#include "Component/source/Resource/ResourceModule.h"

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceReader.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/File/DataPath.h"

namespace Component::Resource {

namespace {

constexpr std::uint32_t kWaitSleepMs = 1;

bool IsCollectable(const Resource& resource) {
  return resource.GetReferenceCount() <= 0 && resource.GetState() >= kReady && !resource.IsTravelling();
}

// One pass: deleting a request touches no other entry, so a single walk
// finds what repeated scans from the beginning would.
template <class Index>
void CollectAll(Index& index) {
  for (auto it = index.begin(); it != index.end();) {
    if (IsCollectable(*it->second)) {
      delete it->second;
      it = index.erase(it);
    } else {
      ++it;
    }
  }
}

template <class Index, class Function>
void ForEachResource(Index& index, Function function) {
  for (auto& entry : index) function(entry.second);
}

}  // namespace

ResourceModule::ResourceModule(FileThread* fileThread, std::int32_t readDoneCapacity)
    : fileThread_(fileThread), readDone_(readDoneCapacity, "read done") {}

ResourceModule::~ResourceModule() {
  WaitForTravellers();
}

Resource* ResourceModule::ReadById(std::uint32_t fileId, std::uint32_t size, std::uint32_t offset,
                                   bool priority, ResourceEvent* listener, std::int32_t argument,
                                   ResourceReader* reader, std::int32_t readerArgument, bool forceNew) {
  return Read(true, fileId, Yorb::File::GetDataFilePath(fileId), size, offset, priority, listener, argument,
              reader, readerArgument, !forceNew);
}

Resource* ResourceModule::ReadByPath(const Yorb::Misc::Utf8String& path, std::uint32_t size,
                                     std::uint32_t offset, bool priority, ResourceEvent* listener,
                                     std::int32_t argument, ResourceReader* reader,
                                     std::int32_t readerArgument, bool forceNew) {
  return Read(false, 0, Yorb::File::GetDataRoot().Concat(path), size, offset, priority, listener, argument,
              reader, readerArgument, !forceNew);
}

Resource* ResourceModule::ReadUserFile(std::uint32_t userId, const Yorb::Misc::Utf8String& path,
                                       std::uint32_t size, std::uint32_t offset, ResourceEvent* listener,
                                       std::int32_t argument) {
  Yorb::Misc::Utf8String full;
  Yorb::File::GetUserFilePath(full, userId, path);
  return Read(false, 0, full, size, offset, true, listener, argument, nullptr, 0, true);
}

Resource* ResourceModule::ReadFile(const Yorb::Misc::Utf8String& path, std::uint32_t size,
                                   std::uint32_t offset, ResourceEvent* listener, std::int32_t argument) {
  return Read(false, 0, path, size, offset, false, listener, argument, nullptr, 0, true);
}

Resource* ResourceModule::Read(bool byId, std::uint32_t fileId, const Yorb::Misc::Utf8String& path,
                               std::uint32_t size, std::uint32_t offset, bool priority,
                               ResourceEvent* listener, std::int32_t argument, ResourceReader* reader,
                               std::int32_t readerArgument, bool lookup) {
  if (lookup) {
    Resource* hit = byId ? FindById(fileId, offset, size) : FindByPath(path, offset, size);
    if (hit != nullptr) {
      // A hit that is already ready hears of it in the next Update.
      hit->AddListener(listener, argument, true);
      return hit;
    }
  }
  auto* resource = new Resource(this, byId ? static_cast<std::int32_t>(fileId) : Resource::kNoFileId, path,
                                size, offset, nullptr, listener, argument);
  if (reader != nullptr) resource->SetReader(reader, readerArgument);
  Queue(resource, priority);
  if (byId) {
    Enter(fileId, resource);
  } else {
    Enter(path, resource);
  }
  return resource;
}

void ResourceModule::Queue(Resource* resource, bool priority) {
  resource->SetState(kReadQueued);
  resource->BeginTrip();
  fileThread_->Submit(resource, priority);
}

bool ResourceModule::WriteUserFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) {
  return Write(resource, listener, argument);
}

bool ResourceModule::WriteFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) {
  return Write(resource, listener, argument);
}

bool ResourceModule::Write(Resource* resource, ResourceEvent* listener, std::int32_t argument) {
  if (resource == nullptr || resource->LockData() == nullptr) return false;
  resource->SetState(kWriteQueued);
  resource->UnlockData();
  resource->AddListener(listener, argument, false);
  resource->BeginTrip();
  fileThread_->Submit(resource, true);
  return true;
}

Resource* ResourceModule::CreateUserBuffer(std::uint32_t userId, const Yorb::Misc::Utf8String& path,
                                           std::uint32_t size, bool shared) {
  Yorb::Misc::Utf8String full;
  Yorb::File::GetUserFilePath(full, userId, path);
  return Create(full, size, shared);
}

Resource* ResourceModule::CreateBuffer(const Yorb::Misc::Utf8String& path, std::uint32_t size, bool shared) {
  return Create(path, size, shared);
}

Resource* ResourceModule::Create(const Yorb::Misc::Utf8String& path, std::uint32_t size, bool shared) {
  if (shared) {
    Resource* hit = FindByPath(path, 0, size);
    if (hit != nullptr) return hit;
  }
  std::uint8_t* buffer = Resource::AllocateBuffer(size);
  if (buffer == nullptr) return nullptr;
  auto* resource = new Resource(this, Resource::kNoFileId, path, size, 0, buffer, nullptr, 0);
  resource->SetState(kEmpty);
  Enter(path, resource);
  return resource;
}

bool ResourceModule::Reload(Resource* resource, bool priority) {
  resource->GetDataLock().LockWrite();
  resource->SetState(kReadQueued);
  resource->CountRequest();
  resource->GetDataLock().UnlockWrite();
  resource->BeginTrip();
  fileThread_->Submit(resource, priority);
  return true;
}

void ResourceModule::CollectGarbage() {
  CollectAll(ids_);
  CollectAll(paths_);
}

void ResourceModule::Update() {
  CollectGarbage();

  auto lateListeners = [](Resource* resource) {
    if (resource->GetReferenceCount() > 0 && resource->GetState() == kReady && resource->HasListeners(true)) {
      resource->NotifyRead(true);
    }
  };
  ForEachResource(ids_, lateListeners);
  ForEachResource(paths_, lateListeners);

  Resource* resource = nullptr;
  while (readDone_.TryPop(resource)) {
    resource->EndTrip();
    Settle(resource);
  }
}

void ResourceModule::Settle(Resource* resource) {
  bool accepted = true;
  switch (resource->GetState()) {
    case kReadDone:
      resource->SetState(kReady);
      accepted = resource->NotifyRead(true);
      break;
    case kReadFailed:
      resource->SetState(kEmpty);
      accepted = resource->NotifyRead(false);
      break;
    case kWriteDone:
      resource->SetState(kReady);
      accepted = resource->NotifyWrite(true);
      break;
    case kWriteFailed:
      resource->SetState(kReady);
      accepted = resource->NotifyWrite(false);
      break;
    default:
      resource->SetState(kDead);
      break;
  }
  if (!accepted) resource->SetState(kDead);
}

void ResourceModule::TakeBackCancelled(Resource* resource) {
  resource->EndTrip();
  resource->SetState(kDead);
}

void ResourceModule::WaitForTravellers() {
  auto anyTraveller = [this]() {
    for (auto& entry : ids_) {
      if (entry.second->IsTravelling()) return true;
    }
    for (auto& entry : paths_) {
      if (entry.second->IsTravelling()) return true;
    }
    return false;
  };
  while (true) {
    Resource* resource = nullptr;
    while (readDone_.TryPop(resource)) {
      resource->EndTrip();
      if (IsInFlightState(resource->GetState()) || resource->GetState() == kCancelled)
        resource->SetState(kDead);
    }
    if (!anyTraveller()) return;
    // A thread that does not run will not hand anything back: take our
    // requests out of its queues ourselves.
    if (fileThread_ == nullptr) return;
    if (!fileThread_->IsActive()) fileThread_->CancelAll(this);
    if (!Platform::SwitchToThread()) Platform::Sleep(kWaitSleepMs);
  }
}

void ResourceModule::ReleaseAll() {
  if (fileThread_ != nullptr) fileThread_->CancelAll(this);
  WaitForTravellers();
  DeleteIndexed();
}

}  // namespace Component::Resource
