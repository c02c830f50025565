#pragma once

// The camera actor's own clip and scheduler listeners. Neither adds
// behaviour: clips and schedulers reach the camera with the actor's default
// answers, through listeners that belong to the camera.

#include "Application/Scene/Actor/TalmereActorListeners.h"

namespace Application::Scene::Actor::System {

class CameraActorClipListener : public Actor::TalmereActorClipListener {
 public:
  CameraActorClipListener() = default;
};

class CameraActorSchedulerListener : public Actor::TalmereActorSchedulerListenerBase {
 public:
  using Actor::TalmereActorSchedulerListenerBase::TalmereActorSchedulerListenerBase;
};

}  // namespace Application::Scene::Actor::System
