#include "Application/Scene/Cut/Clip/Layout/TalmereFlowControlClips.h"

#include <limits>

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {
template <class Clip>
std::int32_t EndOf(const Clip& clip, const std::uint8_t* data, std::size_t offset, bool complete) {
  return complete ? RecordField<std::int32_t>(data, offset) : clip.GetStartFrame();
}

void ApplyLoopSwitch(ILaySchedulerManipulator& target, std::int32_t value) {
  if (value == kLoopOn) target.SetLoop(true);
  if (value == kLoopOff) target.SetLoop(false);
}
}  // namespace

void TalmereWaitEndClip::OnEnter(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnEnter(parameter);
  target_ = FindManipulator();
  // Without a target there is nothing to wait for: holding the schedule
  // would hold it for good.
  SetHoldMode(target_ != nullptr ? static_cast<std::int32_t>(Sch::HoldMode::kHoldTimeline)
                                 : static_cast<std::int32_t>(Sch::HoldMode::kNormal));
}

void TalmereWaitEndClip::OnIdle(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnIdle(parameter);
  if (target_ == nullptr) return;
  const std::int32_t state = target_->GetState();
  if (state == ILaySchedulerManipulator::kPaused || state == ILaySchedulerManipulator::kStopped) {
    SetHoldMode(static_cast<std::int32_t>(Sch::HoldMode::kNormal));
  }
}

std::int32_t TalmereWaitEndClip::GetEndFrame() const {
  return EndOf(*this, data_, kEndOffset, IsComplete());
}

void TalmereCallSchedulerClip::OnEnter(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnEnter(parameter);
  ILaySchedulerManipulator* target = FindManipulator();
  if (target == nullptr) return;
  ApplyLoopSwitch(*target, RecordField<std::int32_t>(data_, kLoopOffset));
  if (RecordField<std::int32_t>(data_, kNextFlagOffset) == 1) {
    target->SetNextBlock(RecordField<std::int32_t>(data_, kNextValueOffset));
  }
  target->StartBlock(RecordField<std::int32_t>(data_, kBlockOffset), -1);
}

std::int32_t TalmereCallSchedulerClip::GetEndFrame() const {
  return EndOf(*this, data_, kEndOffset, IsComplete());
}

void TalmereLoopOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnEnter(parameter);
  if (ILaySchedulerManipulator* target = FindManipulator()) {
    ApplyLoopSwitch(*target, RecordField<std::int32_t>(data_, kSwitchOffset));
  }
}

std::int32_t TalmereLoopOnOffClip::GetEndFrame() const {
  return EndOf(*this, data_, kEndOffset, IsComplete());
}

std::int32_t TalmereEffectFadeOutClip::FadeTicks(float units) {
  const auto seconds = static_cast<float>(static_cast<double>(units) / kFadeUnitsPerSecond);
  const float ticks = seconds * kTicksPerSecond;
  // A time from data beyond the 32-bit tick range (or not a number) is held
  // at the range's ends rather than converted out of range.
  if (!(ticks == ticks)) return 0;
  if (ticks >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (ticks <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(ticks);
}

void TalmereEffectFadeOutClip::OnEnter(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnEnter(parameter);
  LayoutInstance* target = FindTarget();
  if (target == nullptr) return;
  target->SetVisible(false);
  ILayoutEffect* effect = FindEffect(target);
  if (effect == nullptr) return;
  effect->StartFadeOut(FadeTicks(RecordField<float>(data_, kFadeOffset)));
  effect->SetRootMode(kFadeRootMode);
  effect->SetLoopEnd(true);
}

std::int32_t TalmereEffectFadeOutClip::GetEndFrame() const {
  return EndOf(*this, data_, kEndOffset, IsComplete());
}

void TalmereEffectLoopOnOffClip::OnEnter(const Sch::ClipParameter& parameter) {
  FlowControlClip::OnEnter(parameter);
  // The record's parameter word is not read: the loop end is always switched on.
  if (ILayoutEffect* effect = FindEffect(FindTarget())) effect->SetLoopEnd(true);
}

std::int32_t TalmereEffectLoopOnOffClip::GetEndFrame() const {
  return EndOf(*this, data_, kEndOffset, IsComplete());
}

}  // namespace Application::Scene::Cut::Clip
