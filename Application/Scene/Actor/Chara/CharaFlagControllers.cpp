#include "Application/Scene/Actor/Chara/CharaFlagControllers.h"

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

void CharaVisibleController::Setup() {
  TraceCharaCall(owner_, "Visible.Setup");
  Update();
}

bool CharaVisibleController::Update() {
  TraceCharaCall(owner_, "Visible.Update");
  const bool requested = ((flags_ >> kVisibleBit) & 1U) != 0;
  const bool conditionA = ((flags_ >> kVisibleABit) & 1U) != 0;
  const bool overridden = ((flags_ >> kVisibleBBit) & 1U) != 0;
  bool shown = overridden ? requested : requested && conditionA;
  if (alpha_ < kMinAlpha) shown = false;
  if (!owner_->IsPaired()) {
    owner_->SetVisibleByController(shown);
    return owner_->IsEnabled();
  }
  if (occlusion_ < 1) shown = false;
  owner_->SetVisibleByController(shown);
  const bool drawn = owner_->IsEnabled();
  if (drawn != (((flags_ >> kDrawnBit) & 1U) != 0)) {
    flags_ = SetFlagBit(flags_, kDrawnBit, drawn);
    const std::uint8_t state = drawn ? 1 : 0;
    owner_->SendEvent(CharaCommand::kEventDrawn, &state, sizeof state);
  }
  return drawn;
}

}  // namespace Application::Scene::Actor::Chara
