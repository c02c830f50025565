#include "Component/source/Resource/ResourceEvent.h"

#include <atomic>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceReader.h"

namespace Component::Resource {

bool ResourceEvent::OnWrite(bool success, Resource* resource, std::int32_t argument) {
  if (!success && resource != nullptr) resource->Release(this, argument, false, false);
  return success;
}

namespace {

// Installed once by the scene thread; read by the file thread.
std::atomic<ResourceReadHook> readHook{nullptr};

}  // namespace

void SetResourceReadHook(ResourceReadHook hook) { readHook.store(hook); }

ResourceReadHook GetResourceReadHook() { return readHook.load(); }

}  // namespace Component::Resource
