#include "Application/Scene/Communicator/ToolControlScene.h"

#include "Application/Scene/Actor/Effect/EffectDebugActor.h"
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

bool WorldToolControlScene::FindPlayerCharacterId(std::uint32_t& id) {
  const Actor::TalmereActor* player = world_.GetPlayerCharacter();
  if (player == nullptr) return false;
  id = player->GetId();
  return true;
}

std::uint32_t WorldToolControlScene::GetEffectTarget(std::size_t slot) {
  Actor::TalmereActorContainer* container = world_.GetTalmereActorContainer();
  const auto* debug = dynamic_cast<const Actor::Effect::EffectDebugActor*>(
      container != nullptr ? container->FindActor(Actor::Effect::EffectDebugActor::kFixedId) : nullptr);
  return debug != nullptr && slot < kEffectTargetSlots ? debug->GetTargets().GetTarget(slot)
                                                       : kNoEffectTarget;
}

bool WorldToolControlScene::IsKnownCharacter(std::uint32_t id) {
  Actor::TalmereActorContainer* container = world_.GetTalmereActorContainer();
  return container != nullptr && container->FindCharacter(id) != nullptr;
}

}  // namespace Application::Scene::Communicator::CutToolCommunicator
