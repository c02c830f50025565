#include "Application/Scene/Cut/Clip/Character/ActionEffectClips.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Application/Scene/Interfaces/ICutEffectActorOwner.h"
#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Plugins/Listeners/ICutEffectListener.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

// The debug menu flips it from the main thread while the scene thread's
// clips read it.
std::atomic<bool> effectDisplay{true};

constexpr std::size_t kClassNameLength = 15;
constexpr const char* kActionClipName = "ActionClip";
constexpr const char* kEffectClipName = "EffectClip";
constexpr std::int32_t kRunPastEnd = static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd);
constexpr std::int32_t kRunning = static_cast<std::int32_t>(Sch::ClipState::kRunning);

bool IsClass(const Sch::ClipBase* clip, const char* name) {
  const Sch::ClipType* type = clip != nullptr ? clip->GetClipType() : nullptr;
  return type != nullptr && type->name != nullptr && std::strncmp(type->name, name, kClassNameLength) == 0;
}

// Running effect clips of a schedule that are not finishing.
template <class Visit>
void ForEachRunningEffectClip(Sch::Scheduler& schedule, Visit visit) {
  Sch::ClipContainer* clips = schedule.GetAllClips();
  if (clips == nullptr) return;
  for (std::uint32_t i = 0; i < clips->GetCount(); ++i) {
    Sch::ClipBase* clip = clips->Get(i);
    if (clip == nullptr || clip->GetState() != kRunning || clip->GetFinishRequest()) continue;
    if (!IsClass(clip, kEffectClipName)) continue;
    if (auto* effect = dynamic_cast<Plugins::EffectClip*>(clip)) visit(*effect);
  }
}

// The action clips of the schedule that a clip's index list names (the
// list's count and entries read only within the record).
template <class Clip, class Visit>
void ForEachListedActionClip(const Clip& clip, const Sch::ClipParameter& parameter, std::size_t countOffset,
                             std::size_t indicesOffset, Visit visit) {
  std::int16_t count = 0;
  if (parameter.scheduler == nullptr || !clip.ReadField(countOffset, count)) return;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int16_t index = 0;
    if (!clip.ReadField(indicesOffset + 2 * static_cast<std::size_t>(i), index)) return;
    Sch::ClipBase* target = index >= 0 ? parameter.scheduler->GetClip(index) : nullptr;
    if (!IsClass(target, kActionClipName)) continue;
    if (auto* action = dynamic_cast<TalmereActionClip*>(target)) visit(*action);
  }
}

}  // namespace

void SetEffectDisplay(bool on) {
  effectDisplay.store(on, std::memory_order_relaxed);
}
bool IsEffectDisplayOn() {
  return effectDisplay.load(std::memory_order_relaxed);
}

std::uint8_t TalmereEffectClip::LevelOf(std::uint32_t n) {
  return static_cast<std::uint8_t>(std::min(n - 1u, kHighestLevel));
}

void TalmereEffectClip::OnEnter(const Sch::ClipParameter& parameter) {
  if (!IsEffectDisplayOn()) {
    Sch::ClipBase::OnEnter(parameter);
    OpenMovementCurve(parameter);
    SetFinishRequest(true);
    return;
  }
  Vfx::VfxTalmereParameter* action =
      Register::FindScheduleParameter<Vfx::VfxTalmereParameter>(parameter.scheduler);
  Sch::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  auto* owner = dynamic_cast<Interfaces::ICutEffectActorOwner*>(
      actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr);
  effectActor_ = owner != nullptr ? owner->GetCutEffectActor() : nullptr;
  if (effectActor_ == nullptr) {
    // No effect without an effect actor; the clip still ends at its end
    // frame like every other clip.
    Sch::ClipBase::OnEnter(parameter);
    return;
  }
  if (action != nullptr) {
    effectActor_->SetTargetId(action->GetCurrentTarget().targetId);
    effectActor_->SetSelectedTargetId(action->GetSelectedTarget().targetId);
    effectActor_->SetLevel(LevelOf(action->GetLevel()));
    SetStage(action->GetEffectStage());
  }
  EffectClip::OnEnter(parameter);
  EnterEffect();
}

void TalmereEffectClip::EnterEffect() {
  LeaveEffect();
  Plugins::IEffect* effect = GetEffect();
  if (effectActor_ == nullptr || effect == nullptr) return;
  effectActor_->AddEffect(effect);
  enteredEffect_ = effect;
}

void TalmereEffectClip::LeaveEffect() {
  if (enteredEffect_ == nullptr) return;
  Plugins::IEffect* effect = enteredEffect_;
  enteredEffect_ = nullptr;
  if (effectActor_ != nullptr) effectActor_->RemoveEffect(effect);
}

// The clip lets go of its effect (a kept effect lives on without it): it
// leaves the effect actor first, while it surely still exists.
void TalmereEffectClip::OnFinish(const Sch::ClipParameter& parameter) {
  LeaveEffect();
  EffectClip::OnFinish(parameter);
}

void TalmereEffectClip::PauseClip() {
  LeaveEffect();
  EffectClip::PauseClip();
}

// A resumed clip makes a new effect, which joins the effect actor in place
// of the old one.
void TalmereEffectClip::ResumeClip() {
  LeaveEffect();
  EffectClip::ResumeClip();
  EnterEffect();
}

// The effect actor is dropped here, so the effect leaves it first (while
// the effect surely still exists).
void TalmereEffectClip::OnEffectEnded(Plugins::IEffect* effect) {
  LeaveEffect();
  EffectClip::OnEffectEnded(effect);
  effectActor_ = nullptr;
}

void TalmereEffectClip::OnEffectReleased(Plugins::IEffect* effect) {
  // A released effect has left the effect actor by itself.
  if (effect == enteredEffect_) enteredEffect_ = nullptr;
  LeaveEffect();
  EffectClip::OnEffectReleased(effect);
  effectActor_ = nullptr;
}

void TalmereEffectClip::SetStage(std::int32_t stage) {
  if (effectActor_ != nullptr) effectActor_->SetStage(stage);
}

bool TalmereActionClip::IsFreeRunning() const {
  const char* field = GetActionActorName();
  return field != nullptr && field[0] == 1 && field[1] != 0;
}

void TalmereActionClip::OnEnter(const Sch::ClipParameter& parameter) {
  ActionClip::OnEnter(parameter);
  if (IsFreeRunning()) SetHoldMode(kRunPastEnd);
}

void TalmereActionClip::OnIdle(const Sch::ClipParameter& parameter) {
  if (!IsFreeRunning()) {
    ActionClip::OnIdle(parameter);
    return;
  }
  // On its own clock: the clip lives until a finish request or the end of
  // its block.
  Sch::ClipBase::OnIdle(parameter);
  if (!IsScheduleActive()) return;
  GetSubScheduler()->Update();
  CheckHoldEdges();
}

void TalmereActionClip::EndEffects() {
  if (!IsScheduleActive()) return;
  Sch::Scheduler& schedule = *GetSubScheduler();
  Sch::IScheduleActor* actor = schedule.GetActor(GetActorIndex());
  Plugins::ICutEffectListener* effects = Plugins::EffectListenerOf(*this);
  if (effects == nullptr) return;
  ForEachRunningEffectClip(schedule, [&](Plugins::EffectClip& clip) {
    if (clip.GetEffect() != nullptr) effects->StopEffect(this, actor, clip.GetEffect());
  });
}

void TalmereActionClip::SetEffectStage(std::int32_t stage) {
  if (!IsScheduleActive()) return;
  Sch::Scheduler& schedule = *GetSubScheduler();
  if (auto* action = Register::FindScheduleParameter<Vfx::VfxTalmereParameter>(&schedule))
    action->SetEffectStage(stage);
  if (Plugins::EffectListenerOf(*this) == nullptr) return;
  ForEachRunningEffectClip(schedule, [&](Plugins::EffectClip& clip) {
    if (auto* effect = dynamic_cast<TalmereEffectClip*>(&clip)) effect->SetStage(stage);
  });
}

void TalmereEffectEndClip::OnEnter(const Sch::ClipParameter& parameter) {
  Sch::ClipBase::OnEnter(parameter);
  ForEachListedActionClip(*this, parameter, kCountOffset, kIndicesOffset,
                          [](TalmereActionClip& action) { action.EndEffects(); });
}

void TalmereEffectAtoBClip::OnEnter(const Sch::ClipParameter& parameter) {
  Sch::ClipBase::OnEnter(parameter);
  ForEachListedActionClip(*this, parameter, kCountOffset, kIndicesOffset,
                          [](TalmereActionClip& action) { action.SetEffectStage(kStageB); });
}

}  // namespace Application::Scene::Cut::Clip
