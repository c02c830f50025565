#include "Application/Scene/Cut/Clip/Character/ScheduleClips.h"

#include <algorithm>
#include <array>
#include <string>

#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

using Vfx::VfxTalmereParameter;
using SceneActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;

// The record's 16-byte schedule name, zero-padded (it need not end in a zero).
template <class Clip>
std::array<char, kScheduleNameSize + 1> ScheduleName(const Clip& clip,
                                                     std::size_t offset = kScheduleNameOffset) {
  std::array<char, kScheduleNameSize + 1> name{};
  const std::string text = clip.Text(offset, kScheduleNameSize);
  std::copy(text.begin(), text.end(), name.begin());
  return name;
}

IActionScheduleStarter* StarterOf(SceneActor* object) {
  return dynamic_cast<IActionScheduleStarter*>(object);
}

// Whether the schedule carries an application parameter record of any class.
bool HasParameterRecord(const Sch::ClipParameter& parameter) {
  return parameter.scheduler != nullptr &&
         Register::LoadScheduleParameter(parameter.scheduler->GetRegisters()) != nullptr;
}

}  // namespace

// --- Target clip ------------------------------------------------------------

void TalmereTargetSchClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasParameterRecord(parameter)) {
    SetFinishRequest(true);
    return;
  }
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    SetState(static_cast<std::int32_t>(Sch::ClipState::kExited));
    return;
  }
  action->ResetTargetCursor();
  started_ = 0;
  idle_ = 0;
  SetHoldMode(kWaitRunOn);
  StartNext(parameter);
}

void TalmereTargetSchClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (GetState() == static_cast<std::int32_t>(Sch::ClipState::kExited)) return;
  if (idle_ == Field<std::int32_t>(kInterval)) {
    StartNext(parameter);
    idle_ = 0;
  }
  ++idle_;
}

void TalmereTargetSchClip::StartNext(const Sch::ClipParameter& parameter) {
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) return;
  const auto count = static_cast<std::int32_t>(action->GetTargetCount());
  if (action->GetTargetCursor() >= count || started_ >= count) return;
  Sch::IScheduleActor* proxy = GetCutActor(parameter);
  IActionScheduleScene* scene = ScheduleSceneOf(parameter);
  if (proxy == nullptr || scene == nullptr || !IsCutProxy(parameter.scheduler, proxy)) return;
  // The proxy bound to the target's id resolves to the target's actor.
  SceneActor* target = scene->FindActorById(action->GetTarget(static_cast<std::size_t>(started_)).targetId);
  const auto name = ScheduleName(*this);
  const ActionScheduleResource resource = scene->FindScheduleResource(target, name.data());
  IActionScheduleStarter* starter = StarterOf(target);
  IActionSchedule* schedule = nullptr;
  if (resource && starter != nullptr) {
    VfxTalmereParameter copy(*action);
    if (Field<std::uint8_t>(kSelectTarget) != 0) {
      copy.SelectTarget(static_cast<std::size_t>(started_));
      copy.ResetTargetCursor();
    } else {
      copy.SetTargetCursor(started_);
    }
    schedule = starter->StartActionSchedule(starter->GetMainTargetId(), resource, copy);
  }
  action->AppendStartResult(schedule != nullptr ? 1 : 0);
  action->AdvanceTargetCursor();
  ++started_;
  if (action->GetTargetCursor() >= count || started_ >= count) SetHoldMode(kWaitNone);
}

// --- Schedules kept ---------------------------------------------------------

ScheduleKeeper::~ScheduleKeeper() {
  // Release tells this keeper, so walk a copy.
  const std::set<IActionSchedule*> kept = schedules_;
  schedules_.clear();
  for (IActionSchedule* schedule : kept) {
    schedule->RemoveReleaseListener(this);
    schedule->Release();
  }
}

bool ScheduleKeeper::Keep(IActionSchedule* schedule) {
  if (schedule == nullptr || !schedule->AddReleaseListener(this)) return false;
  schedules_.insert(schedule);
  return true;
}

void ScheduleKeeper::SetStateValue(std::uint32_t value) const {
  for (IActionSchedule* schedule : schedules_) schedule->SetStateValue(value);
}

// --- Caster clip ------------------------------------------------------------

TalmereCasterSchClip::~TalmereCasterSchClip() {
  if (listened_ != nullptr) listened_->RemoveListener(this);
}

void TalmereCasterSchClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    SetFinishRequest(true);
    return;
  }
  action->AddListener(this);
  listened_ = action;
  SetHoldMode(kWaitRunOn);
  targets_.clear();
  next_ = 0;
  countdown_ = 0;
  const auto& block = action->GetActionResult();
  const CastResultReader result(block.data(), block.size());
  const std::size_t count = result.GetTargetCount();
  if (count == 0) {
    targets_.push_back(result.GetMainTargetId());
    return;
  }
  std::vector<std::uint8_t> keys;
  for (std::size_t i = Field<std::uint8_t>(kSkipFirst) != 0 ? 1 : 0; i < count; ++i) {
    if (result.GetTargetFlags(i) == 0 || result.GetTargetKind(i) == kNeverScheduledKind) continue;
    const std::uint8_t key = result.GetTargetKey(i);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(key);
    targets_.push_back(result.GetTargetId(i));
  }
}

void TalmereCasterSchClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    SetFinishRequest(true);
    return;
  }
  // One step a pass: wait out the interval after a start, then the next target.
  if (next_ < targets_.size()) {
    if (countdown_ > 0) {
      --countdown_;
    } else {
      if (StartFor(parameter, *action, targets_[next_])) countdown_ = Field<std::int32_t>(kInterval);
      ++next_;
    }
  }
  if (next_ >= targets_.size() && started_.IsEmpty()) SetHoldMode(kWaitNone);
}

bool TalmereCasterSchClip::StartFor(const Sch::ClipParameter& parameter, VfxTalmereParameter& action,
                                    std::uint32_t target) {
  SceneActor* caster = GetBoundObject(parameter);
  IActionScheduleScene* scene = ScheduleSceneOf(parameter);
  IActionScheduleStarter* casterStarter = StarterOf(caster);
  if (caster == nullptr || scene == nullptr || casterStarter == nullptr) return false;
  const auto name = ScheduleName(*this);
  const ActionScheduleResource resource = scene->FindScheduleResource(caster, name.data());
  IActionScheduleStarter* starter = StarterOf(casterStarter->FindTargetActor(target));
  if (!resource || starter == nullptr) return false;
  VfxTalmereParameter copy(action);
  copy.ClearTargets();
  copy.AddTarget({Vfx::ParameterKey::kTarget, target, 0});
  IActionSchedule* schedule = starter->StartActionSchedule(casterStarter->GetMainTargetId(), resource, copy);
  if (schedule == nullptr) return false;
  action.AppendStartResult(1);
  started_.Keep(schedule);
  return true;
}

void TalmereCasterSchClip::Leave(const Sch::ClipParameter& parameter) {
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    SetFinishRequest(true);
    return;
  }
  action->RemoveListener(this);
  if (listened_ == action) listened_ = nullptr;
}

void TalmereCasterSchClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  Leave(parameter);
}

void TalmereCasterSchClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  Leave(parameter);
}

void TalmereCasterSchClip::OnStateValueChanged(VfxTalmereParameter&, std::uint32_t value) {
  started_.SetStateValue(value);
}

void TalmereCasterSchClip::OnParameterReleased(VfxTalmereParameter& parameter) {
  if (listened_ == &parameter) listened_ = nullptr;
}

// --- Managed caster clip ----------------------------------------------------

TalmereCasterManagedSchClip::~TalmereCasterManagedSchClip() {
  if (listened_ != nullptr) listened_->RemoveListener(this);
}

void TalmereCasterManagedSchClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (!HasParameterRecord(parameter)) {
    SetFinishRequest(true);
    return;
  }
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    SetState(static_cast<std::int32_t>(Sch::ClipState::kExited));
    return;
  }
  action->AddListener(this);
  listened_ = action;
  attempts_ = 0;
  second_ = 0;
  action->ResetTargetIndex();
  SetHoldMode(kWaitRunOn);
  StartOne(parameter);
}

void TalmereCasterManagedSchClip::StartOne(const Sch::ClipParameter& parameter) {
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) return;
  std::int32_t mainTarget = kNoTarget;
  IActionScheduleScene* scene = ScheduleSceneOf(parameter);
  Sch::IScheduleActor* proxy = GetCutActor(parameter);
  const auto name = ScheduleName(*this, kScheduleName);
  ActionScheduleResource resource;
  if (scene != nullptr && proxy != nullptr && IsCutProxy(parameter.scheduler, proxy)) {
    // The game actor the proxy names for the current target, and its own
    // schedule first; else the cut's.
    const std::uint32_t id = action->GetCurrentTarget().targetId;
    SceneActor* gameActor = scene->FindActorById(id);
    resource = scene->FindScheduleResource(gameActor, name.data());
    if (gameActor != nullptr && resource && scene->IsOwnResource(gameActor, resource))
      mainTarget = static_cast<std::int32_t>(id);
    else
      resource = scene->FindScheduleResource(nullptr, name.data());
  }
  IActionSchedule* schedule = nullptr;
  if (resource) {
    if (IActionScheduleStarter* starter = StarterOf(GetBoundObject(parameter))) {
      const VfxTalmereParameter copy(*action);
      schedule = starter->StartActionSchedule(mainTarget, resource, copy);
    }
  }
  action->AppendStartResult(schedule != nullptr ? 1 : 0);
  if (schedule != nullptr) {
    const std::int8_t limit = Field<std::int8_t>(kListenLimit);
    const std::uint8_t first = Field<std::uint8_t>(Field<std::uint8_t>(kTextSelector) != 0 ? kTextB : kTextA);
    if (limit < 1 || first == 0) started_.Keep(schedule);
  }
  action->NextTarget();
  ++attempts_;
}

void TalmereCasterManagedSchClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (started_.IsEmpty()) SetHoldMode(kWaitNone);
}

void TalmereCasterManagedSchClip::Leave(const Sch::ClipParameter& parameter) {
  VfxTalmereParameter* action = GetVfxParameter(parameter);
  if (action == nullptr) {
    if (!HasParameterRecord(parameter)) SetFinishRequest(true);
    return;
  }
  action->RemoveListener(this);
  if (listened_ == action) listened_ = nullptr;
}

void TalmereCasterManagedSchClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  Leave(parameter);
}

void TalmereCasterManagedSchClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  Leave(parameter);
}

void TalmereCasterManagedSchClip::OnStateValueChanged(VfxTalmereParameter&, std::uint32_t value) {
  started_.SetStateValue(value);
}

void TalmereCasterManagedSchClip::OnParameterReleased(VfxTalmereParameter& parameter) {
  if (listened_ == &parameter) listened_ = nullptr;
}

}  // namespace Application::Scene::Cut::Clip
