#pragma once

// The world's resource loader: a resource actor with no model and no
// controllers, through which code that has no actor of its own loads files
// by id. What it loads hangs below its resource root unless the caller's
// event places it elsewhere; it is released with the world's actors.

#include <cstdint>

#include "Application/Scene/Actor/UlkaActor.h"

namespace Application::Scene::Actor {

class ResourceLoaderActor : public UlkaActor {
 public:
  // No kind of the actor factory: the world makes it itself.
  static constexpr std::int32_t kKind = 0;
  static constexpr const char* kName = "ResourceLoader";

  ResourceLoaderActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                      TalmereWorld* world)
      : UlkaActor(name, kKind, container, id, world) {}

  // None of the resource actor's controller set-up.
  void OnCreate() override {}

  // Reads the file `fileId` and hands it to `event` (null: the actor's own,
  // which builds it below the actor's root) with `user`. Null when the
  // world has no resource module.
  Component::Resource::Resource* Load(std::uint32_t fileId, Component::Resource::ResourceEvent* event,
                                      std::int32_t user) {
    return RequestResourceById(fileId, user, event, nullptr, 0);
  }
};

}  // namespace Application::Scene::Actor
