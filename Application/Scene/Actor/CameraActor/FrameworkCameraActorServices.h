#pragma once

// The camera actor's services in the running program: what exists of the
// world outside the camera. Today that is the renderer's process-wide switch
// between each draw environment's own light environment and the screen
// parameters' (which the world draw manager hands the renderer as its
// default set); everything else keeps the harmless defaults.

#include "Application/Scene/Actor/CameraActor/CameraActorServices.h"

namespace Application::Scene::Actor::System {

class FrameworkCameraActorServices final : public ICameraActorServices {
 public:
  // On: draw environments use their own light environment; off: the screen
  // parameters'.
  void SetUseDrawEnvLightEnvironment(bool use) override;

  // The one instance (it keeps no state).
  static FrameworkCameraActorServices& Shared();
};

}  // namespace Application::Scene::Actor::System
