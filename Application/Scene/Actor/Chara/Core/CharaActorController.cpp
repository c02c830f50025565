// The character's application character controller: made with the actor
// where the world has a collision scene for its body (a controller without
// a body would pin the model at the origin), set up with the model, and the
// character record's lighting option.

#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaLayoutLighting.h"
#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "src/Fw/SceneObject/CharacterProxy.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// The two proxy switches the set-up turns off besides gravity and collision.
constexpr std::uint32_t kProxySwitchA = 0x1;
constexpr std::uint32_t kProxySwitchB = 0x10;

}  // namespace

CharaActor::CharacterController* CharaActor::CreateCharacterController(
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterProxy* proxy,
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* const* sceneHolder) {
  if (GetCharacterController() != nullptr) {
    delete proxy;
    return nullptr;
  }
  auto* controller = new (CharacterController::kCategory)
      Application::Scene::Actor::Chara::Lighting::TalmereCharacterController(
          this, proxy, sceneHolder,
          std::make_unique<Application::Scene::Actor::Chara::Core::CharaLayoutLightingServices>(*this),
          IsPaired());
  return AdoptCharacterController(controller);
}

Application::Scene::Actor::Chara::Lighting::TalmereCharacterController*
CharaActor::GetTalmereCharacterController() const {
  return dynamic_cast<Application::Scene::Actor::Chara::Lighting::TalmereCharacterController*>(
      static_cast<CharacterController*>(GetCharacterController()));
}

void CharaActor::MakeCharacterController() {
  TalmereWorld* world = GetWorld();
  auto* const* holder = world != nullptr ? world->GetCollisionSceneHolder() : nullptr;
  if (holder == nullptr || *holder == nullptr) return;
  if (TalmereActor::CreateCharacterController() == nullptr) return;
  if (controllerGround_ == nullptr)
    controllerGround_ =
        std::make_unique<Application::Scene::Actor::Chara::Core::CharaControllerGround>(*this);
  if (ground_ == nullptr) ground_ = controllerGround_.get();
}

void CharaActor::SetUpCharacterController() {
  // A new model takes the old controller away.
  if (GetCharacterController() == nullptr) MakeCharacterController();
  Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* controller =
      GetTalmereCharacterController();
  if (controller == nullptr) return;
  // The group id is known by now (a cut's characters get theirs after creation).
  controller->SetPaired(IsPaired());
  controller->CreateDefaultShape();
  controller->SetCollisionEnabled(false);
  controller->SetGravityEnabled(false);
  if (auto* proxy = controller->GetProxy()) {
    proxy->SetFlag(kProxySwitchA, false);
    proxy->SetFlag(kProxySwitchB, false);
  }
}

void CharaActor::ApplyControllerOptions() {
  Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* controller =
      GetTalmereCharacterController();
  if (controller == nullptr || cibb_ == nullptr) return;
  const bool alternative = cibb_->GetOption(Cib::Cibb::Option::kAlternativeDrawEnv) != 0;
  const std::uint8_t flags = controller->GetFlags();
  controller->SetFlags(
      alternative
          ? static_cast<std::uint8_t>(
                flags |
                Application::Scene::Actor::Chara::Lighting::TalmereCharacterController::kWeatherAlternative)
          : static_cast<std::uint8_t>(flags & ~Application::Scene::Actor::Chara::Lighting::
                                                  TalmereCharacterController::kWeatherAlternative));
}

}  // namespace Application::Scene::Actor::Chara::Core
