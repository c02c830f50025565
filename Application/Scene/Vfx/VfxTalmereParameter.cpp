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
      word_(source.word_),
      mainTarget_(source.mainTarget_),
      caster_(source.caster_),
      targetKeys_(source.targetKeys_),
      effectValue_(source.effectValue_),
      action_(source.action_),
      actionResult_(source.actionResult_) {
  std::copy(std::begin(source.spare_), std::end(source.spare_), std::begin(spare_));
}

const char* ParameterKey::Name(std::uint32_t key) {
  switch (key) {
    case kCaster:
      return "caster";
    case kTarget:
      return "target";
    default:
      return nullptr;
  }
}

VfxTalmereParameter::VfxNoneCopyTalmereParameter::~VfxNoneCopyTalmereParameter() {
  const std::vector<IVfxTalmereParameterListener*> told = std::move(listeners_);
  listeners_.clear();
  for (IVfxTalmereParameterListener* listener : told) {
    listener->OnParameterReleased(*owner_);
  }
}

void VfxTalmereParameter::VfxNoneCopyTalmereParameter::Add(IVfxTalmereParameterListener* listener) {
  if (listener == nullptr || Contains(listener)) return;
  listeners_.push_back(listener);
}

void VfxTalmereParameter::VfxNoneCopyTalmereParameter::Remove(IVfxTalmereParameterListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

bool VfxTalmereParameter::VfxNoneCopyTalmereParameter::Contains(
    const IVfxTalmereParameterListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void VfxTalmereParameter::VfxNoneCopyTalmereParameter::NotifyChanged(std::uint32_t value) const {
  // A listener may leave while it is told.
  const std::vector<IVfxTalmereParameterListener*> told = listeners_;
  for (IVfxTalmereParameterListener* listener : told) {
    if (Contains(listener)) listener->OnStateValueChanged(*owner_, value);
  }
}

VfxTalmereParameter::~VfxTalmereParameter() {
  // The registry tells the listeners after this reset.
  Reset();
}

void VfxTalmereParameter::Reset() {
  flags_ = kNoMode;
  targetIndex_ = 0;
  mainTarget_ = 0;
  caster_ = ParameterRecord{};
  targets_.clear();
  targetKeys_.clear();
  stateValue_ = 0;
  effectValue_ = 0;
  action_ = VfxActionBlock{};
  actionResult_.clear();
  listeners_.SetOwner(*this);
}

void VfxTalmereParameter::RemoveTarget(std::uint32_t id) {
  const auto it = std::find_if(targets_.begin(), targets_.end(),
                               [id](const ParameterRecord& record) { return record.targetId == id; });
  if (it != targets_.end()) {
    targets_.erase(it);
  }
}

const ParameterRecord& VfxTalmereParameter::FindTargetByKey(std::uint32_t key) const {
  const auto it = std::find(targetKeys_.begin(), targetKeys_.end(), key);
  if (it == targetKeys_.end()) {
    return kNoTarget;
  }
  return GetTarget(static_cast<std::size_t>(it - targetKeys_.begin()));
}

void VfxTalmereParameter::SetTargetCursor(std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < targets_.size()) {
    targetIndex_ = static_cast<std::uint8_t>(index);
  }
}

void VfxTalmereParameter::NotifyChanged() {
  SetStateValue(stateValue_);
}

void VfxTalmereParameter::WriteTargetsToBlock() {
  action_.casterId = GetCaster().targetId;
  const std::size_t count = std::min(targets_.size(), VfxActionBlock::kMaxTargets);
  for (std::size_t i = 0; i < count; ++i) {
    action_.targets[i].actorId = targets_[i].targetId;
    action_.targets[i].valid = 1;
  }
  action_.targetCount = static_cast<std::uint16_t>(count);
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
  listeners_.NotifyChanged(value);
}

void VfxTalmereParameter::AddListener(IVfxTalmereParameterListener* listener) {
  listeners_.Add(listener);
}

void VfxTalmereParameter::RemoveListener(IVfxTalmereParameterListener* listener) {
  listeners_.Remove(listener);
}

}  // namespace Application::Scene::Vfx
