#include "src/Fw/SceneObject/VfxContainer.h"

#include <algorithm>

namespace YORB::Ulka::Engine::Fw::SceneObject {

VfxContainer::VfxContainer(Actor* actor) : actor_(actor) {
  effects_.reserve(kReservedEffects);
}

VfxContainer::~VfxContainer() {
  RemoveAllEffects();
}

void VfxContainer::AddEffect(IEffect* effect) {
  if (effect == nullptr) return;
  effect->AddListener(this);
  effect->Play();
  std::lock_guard<std::recursive_mutex> guard(lock_);
  effects_.push_back(effect);
}

void VfxContainer::RemoveEffectAt(std::int32_t index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (index < 0 || index >= GetEffectCount()) return;
  const auto at = effects_.begin() + index;
  IEffect* effect = *at;
  effects_.erase(at);
  effect->RemoveListener(this);
}

void VfxContainer::RemoveEffect(IEffect* effect) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const auto found = std::find(effects_.begin(), effects_.end(), effect);
  if (found != effects_.end()) RemoveEffectAt(static_cast<std::int32_t>(found - effects_.begin()));
}

void VfxContainer::RemoveAllEffects() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::vector<IEffect*> effects;
  effects.swap(effects_);
  for (IEffect* effect : effects) effect->RemoveListener(this);
}

IEffect* VfxContainer::GetEffect(std::int32_t index) const {
  if (index < 0 || index >= GetEffectCount()) return nullptr;
  return effects_[static_cast<std::size_t>(index)];
}

void VfxContainer::SetWorldMatrix(const Math::Matrix& matrix) {
  for (IEffect* effect : effects_) {
    const Math::Matrix copy = matrix;
    effect->SetMatrixA(copy);
  }
}

void VfxContainer::OnEffectEnded(IEffect* effect) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  delete effect;
}

void VfxContainer::OnEffectReleased(IEffect* effect) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const auto found = std::find(effects_.begin(), effects_.end(), effect);
  if (found != effects_.end()) effects_.erase(found);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
