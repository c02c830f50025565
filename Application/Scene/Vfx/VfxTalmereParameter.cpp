#include "Application/Scene/Vfx/VfxTalmereParameter.h"

#include <algorithm>

namespace Application::Scene::Vfx {

const VfxTarget VfxTalmereParameter::kNoTarget{};

VfxTalmereParameter::VfxTalmereParameter(const VfxTalmereParameter& source)
    : BaseTalmereParameter(source),
      flags_(source.flags_),
      targetIndex_(source.targetIndex_),
      current_(source.current_),
      stateValue_(source.stateValue_),
      targets_(source.targets_),
      startResults_(source.startResults_),
      effectStage_(source.effectStage_),
      word_(source.word_) {
  std::copy(std::begin(source.spare_), std::end(source.spare_), std::begin(spare_));
}

const VfxTarget& VfxTalmereParameter::GetCurrentTarget() const {
  return current_.kind != 0 ? current_ : kNoTarget;
}

const VfxTarget& VfxTalmereParameter::GetSelectedTarget() const {
  return GetTarget(targetIndex_);
}

const VfxTarget& VfxTalmereParameter::GetTarget(std::size_t index) const {
  return index < targets_.size() ? targets_[index] : kNoTarget;
}

bool VfxTalmereParameter::SelectTarget(std::size_t index) {
  if (index >= targets_.size()) return false;
  current_ = targets_[index];
  return true;
}

bool VfxTalmereParameter::NextTarget() {
  const std::size_t next = static_cast<std::size_t>(targetIndex_) + 1;
  if (next >= targets_.size() || next > UINT8_MAX) return false;
  targetIndex_ = static_cast<std::uint8_t>(next);
  return SelectTarget(next);
}

void VfxTalmereParameter::SetStateValue(std::uint32_t value) {
  stateValue_ = value;
  // A listener may leave while it is told.
  const std::vector<IVfxTalmereParameterListener*> told = listeners_;
  for (IVfxTalmereParameterListener* listener : told) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->OnStateValueChanged(*this, value);
  }
}

void VfxTalmereParameter::AddListener(IVfxTalmereParameterListener* listener) {
  if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return;
  listeners_.push_back(listener);
}

void VfxTalmereParameter::RemoveListener(IVfxTalmereParameterListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

}  // namespace Application::Scene::Vfx
