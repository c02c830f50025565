#pragma once

// The camera actor's own clip and scheduler listeners. Clips and schedulers
// reach the camera with the actor's default answers, through listeners that
// belong to the camera. The clip listener also carries the operations that
// hand cut post-effect groups to the camera's screen environment
// (Controllers::CameraClipOverrides): each takes the camera actor, so the
// listener object keeps no state for them.

#include "Application/Scene/Actor/TalmereActorListeners.h"
#include "Application/Scene/Environment/CameraClipOverrides.h"

namespace Application::Scene::Actor::System {

class CameraActorClipListener : public Actor::TalmereActorClipListener,
                                public Controllers::CameraClipOverrides {
 public:
  CameraActorClipListener() = default;
};

class CameraActorSchedulerListener : public Actor::TalmereActorSchedulerListenerBase {
 public:
  using Actor::TalmereActorSchedulerListenerBase::TalmereActorSchedulerListenerBase;
};

}  // namespace Application::Scene::Actor::System
