#include "Application/Scene/Actor/ResourceCutFileSource.h"

#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor {

namespace {

using Component::Resource::Resource;

// One request and its listener. The module tells the listener once; a
// cancel gives the registration back first, which waits for a read in
// progress and keeps the module from telling it afterwards.
class ResourceCutFileRead : public CutFileRead, public Component::Resource::ResourceEvent {
 public:
  explicit ResourceCutFileRead(CutFileReceiver& receiver) : receiver_(&receiver) {}
  ~ResourceCutFileRead() override { Cancel(); }

  void Start(Resource* resource) { resource_ = resource; }

  void Cancel() override {
    receiver_ = nullptr;
    if (resource_ != nullptr) {
      Resource* resource = resource_;
      resource_ = nullptr;
      resource->Release(this, 0, false, false);
    }
  }

  bool OnRead(bool success, Resource* resource, std::int32_t argument) override {
    CutFileReceiver* receiver = receiver_;
    receiver_ = nullptr;
    resource_ = nullptr;
    bool told = false;
    if (receiver != nullptr && success && resource != nullptr) {
      if (std::uint8_t* data = resource->LockData()) {
        const std::int32_t size = resource->GetSize();
        receiver->OnCutFileRead(this, data, size > 0 ? static_cast<std::size_t>(size) : 0);
        resource->UnlockData();
        told = true;
      }
    }
    if (receiver != nullptr && !told) receiver->OnCutFileFailed(this);
    if (resource != nullptr) resource->Release(this, argument, false, false);
    return false;
  }

 private:
  CutFileReceiver* receiver_;
  Resource* resource_ = nullptr;
};

}  // namespace

std::unique_ptr<CutFileRead> ResourceCutFileSource::Read(const char* path, CutFileReceiver& receiver) {
  if (path == nullptr) return nullptr;
  auto read = std::make_unique<ResourceCutFileRead>(receiver);
  Resource* resource = context_.RequestByPath(Yorb::Misc::Utf8String(path), read.get(), 0, nullptr, 0);
  if (resource == nullptr) return nullptr;
  read->Start(resource);
  return read;
}

}  // namespace Application::Scene::Actor
