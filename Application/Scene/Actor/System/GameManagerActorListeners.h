#pragma once

// The game manager actor's own listeners and resource event. Clips and cut
// schedulers reach the actor through the listeners, which add nothing to the
// base ones (the actor has no weapon, equipment or scheduler work of its
// own); the resource event hands a loaded node to the actor's resource
// operation, then to its own resource hook, both of which the game manager
// leaves empty: it loads nothing itself.

#include <cstdint>

#include "Application/Scene/Actor/TalmereActorListeners.h"
#include "Application/Scene/Resource/UlkaActorResourceEvent.h"

namespace Application::Scene::Actor::System {

class GameManagerActorClipListener : public TalmereActorClipListener {};

class GameManagerActorSchedulerListener : public TalmereActorSchedulerListener {
 public:
  using TalmereActorSchedulerListener::TalmereActorSchedulerListener;
};

class GameManagerActorResourceEvent : public UlkaActorResourceEvent {
 public:
  using UlkaActorResourceEvent::UlkaActorResourceEvent;
  // The owner's AttachActorResource(node, 0), then its
  // OnActorResourceNode(node, user); nothing without an owner.
  void OnNodeCreated(ActorResourceOwner* actor, ResourceNode* node, std::int32_t user) override;
};

}  // namespace Application::Scene::Actor::System
