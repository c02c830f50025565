#include "Application/Scene/Communicator/ToolControlScene.h"

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Communicator::CutToolCommunicator {

Actor::CutManagerActor* WorldToolControlScene::FindCutManagerActor() {
  Actor::TalmereActorContainer* container = world_.GetTalmereActorContainer();
  return container != nullptr ? container->GetCutManagerActor() : nullptr;
}

Interfaces::IScreenEnvOverrides* WorldToolControlScene::FindScreenEnvOverrides() {
  auto* camera = dynamic_cast<Interfaces::ICameraActor*>(world_.GetCameraActor());
  return camera != nullptr ? camera->GetScreenEnvOverrides() : nullptr;
}

YORB::Ulka::Engine::Dw::Renderer::LightEnv* WorldToolControlScene::FindLightEnv() {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* env = world_.GetDefaultDrawEnv();
  return env != nullptr ? env->GetLightEnv() : nullptr;
}

}  // namespace Application::Scene::Communicator::CutToolCommunicator
