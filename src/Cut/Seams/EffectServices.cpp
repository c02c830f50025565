#include "src/Cut/Seams/EffectServices.h"

#include <algorithm>

namespace YORB::Ulka::Engine::Cut::Seams {

EffectServices::~EffectServices() {
  for (Engine::Common::ISceneObject::IEffect* effect : waiting_) effect->RemoveListener(this);
  waiting_.clear();
}

void EffectServices::StopEmission(Engine::Common::ISceneObject::IEffect* effect) {
  if (effect != nullptr) effect->RequestEnd(kStopEmissionBits);
}

void EffectServices::Release(Engine::Common::ISceneObject::IEffect* effect) {
  if (effect == nullptr) return;
  if (effect->IsFinished()) {
    effect->Kill(false);
    return;
  }
  if (std::find(waiting_.begin(), waiting_.end(), effect) != waiting_.end()) return;
  waiting_.push_back(effect);
  effect->AddListener(this);
}

void EffectServices::Kill(Engine::Common::ISceneObject::IEffect* effect) {
  if (effect != nullptr) effect->Kill(true);
}

void EffectServices::Forget(Engine::Common::ISceneObject::IEffect* effect) {
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), effect), waiting_.end());
  effect->RemoveListener(this);
}

void EffectServices::OnEffectEnded(Engine::Common::ISceneObject::IEffect* effect) {
  Forget(effect);
  effect->Kill(false);
}

void EffectServices::OnEffectReleased(Engine::Common::ISceneObject::IEffect* effect) {
  // Gone before its end (killed, or its context destroyed it).
  Forget(effect);
}

}  // namespace YORB::Ulka::Engine::Cut::Seams
