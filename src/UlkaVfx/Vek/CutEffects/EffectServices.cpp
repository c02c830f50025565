#include "src/UlkaVfx/Vek/CutEffects/EffectServices.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

void EffectServices::StopEmission(Common::ISceneObject::IEffect* effect) {
  if (effect != nullptr) effect->RequestEnd(kStopEmissionBits);
}

void EffectServices::Release(Common::ISceneObject::IEffect* effect) {
  if (effect == nullptr) return;
  if (effect->IsFinished()) {
    effect->Kill(false);
    return;
  }
  effect->AddListener(this);
}

void EffectServices::Kill(Common::ISceneObject::IEffect* effect) {
  if (effect != nullptr) effect->Kill(true);
}

void EffectServices::OnEffectEnded(Common::ISceneObject::IEffect* effect) {
  effect->RemoveListener(this);
  effect->Kill(false);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
