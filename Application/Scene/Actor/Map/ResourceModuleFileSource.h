#pragma once

// The map's file source over the program's resource module: files by id, read
// on the module's file thread; a request with a node manager reads through a
// file event that hands the opened file to the manager (the split layout read)
// or lets the module read into the manager's buffers.

#include <map>
#include <memory>

#include "Application/Scene/Actor/Map/MapPorts.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Application::Scene::Actor::Map::Resource {

class ResourceModuleFileSource : public IMapFileSource {
 public:
  explicit ResourceModuleFileSource(Component::Resource::ResourceModuleInterface& module);
  ~ResourceModuleFileSource() override;
  ResourceModuleFileSource(const ResourceModuleFileSource&) = delete;
  ResourceModuleFileSource& operator=(const ResourceModuleFileSource&) = delete;

  Handle Start(std::uint32_t fileKey, ResourceNodeManager* event) override;
  std::int32_t GetState(Handle handle) const override;
  // The module settles reads in its own update: nothing to do here.
  void Register(Handle) override {}
  const std::uint8_t* GetData(Handle handle) const override;
  std::uint32_t GetSize(Handle handle) const override;
  void Release(Handle handle, bool discard) override;

 private:
  class EventBridge;
  struct Request {
    Component::Resource::Resource* resource = nullptr;
    std::unique_ptr<EventBridge> bridge;
    mutable bool dataLocked = false;
  };

  Component::Resource::ResourceModuleInterface& module_;
  std::map<Handle, Request> requests_;
  Handle next_ = 1;
};

}  // namespace Application::Scene::Actor::Map::Resource
