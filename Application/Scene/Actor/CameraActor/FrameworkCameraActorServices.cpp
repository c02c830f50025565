#include "Application/Scene/Actor/CameraActor/FrameworkCameraActorServices.h"

#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Actor::System {

void FrameworkCameraActorServices::SetUseDrawEnvLightEnvironment(bool use) {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(use);
}

FrameworkCameraActorServices& FrameworkCameraActorServices::Shared() {
  static FrameworkCameraActorServices services;
  return services;
}

}  // namespace Application::Scene::Actor::System
