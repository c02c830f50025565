#include "src/Cut/Plugins/Sound/SoundControlClips.h"

#include <algorithm>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Effect/ClipLinks.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {

constexpr auto kTicksPerSecond = static_cast<std::int32_t>(Engine::Common::kTicksPerSecond);
constexpr std::size_t kNameLength15 = 15;

std::int32_t FramesToTicks(std::int32_t frames, const ClipParameter& parameter) {
  const std::int32_t rate = kTicksPerSecond / TicksPerFrame(parameter);
  if (rate <= 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(frames) * kTicksPerSecond / rate);
}

Scheduler::ICutSceneObject* HandleOf(const ClipParameter& parameter) {
  return parameter.scheduler != nullptr ? parameter.scheduler->GetHandle() : nullptr;
}

float Percent(std::uint32_t percent) {
  return std::clamp(static_cast<float>(percent) * 0.01f, 0.0f, 1.0f);
}

bool IsRunning(const Scheduler::ClipBase* clip) {
  return clip != nullptr && clip->GetState() == static_cast<std::int32_t>(Scheduler::ClipState::kRunning);
}

}  // namespace

// BGMStopClip.

const std::uint8_t* BGMStopClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(BGMSTOP_CLIP_DATA));
}

void BGMStopClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutSoundListener* sound = SoundListenerOf(*this);
  if (sound == nullptr) {
    SetFinishRequest(true);
    return;
  }
  const RecordView record(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const std::int32_t fade = FramesToTicks(record.I32(16), parameter);
  const std::int32_t flag = record.U8(20) != 0 ? 1 : 0;
  const std::int32_t number = record.U16(22);
  const std::uint16_t count = record.U16(24);
  if (count == 0) {
    sound->NotifySound2(this, actor, HandleOf(parameter), fade, flag, number);
    return;
  }
  std::uint8_t keys[kMaxKeys][16] = {};
  std::int32_t collected = 0;
  Scheduler::ResourceReference* reference =
      parameter.scheduler != nullptr ? parameter.scheduler->GetResourceReference() : nullptr;
  for (std::uint16_t i = 0; i < count && collected < kMaxKeys; ++i) {
    const std::size_t at = 28 + 2 * static_cast<std::size_t>(i);
    if (!record.Has(at, 2) || parameter.scheduler == nullptr) break;  // the list ends with the record
    const Scheduler::ClipBase* clip = parameter.scheduler->GetClip(record.I16(at));
    if (!HasClassName(clip, SEClip::kName, kNameLength15) || reference == nullptr) continue;
    reference->CopyName(keys[collected], RecordView(*clip).I32(SEClip::kSoundIndex));
    ++collected;
  }
  sound->NotifySound3(this, actor, HandleOf(parameter), fade, collected, keys);
}

// BGMVolumeClip.

std::int32_t BGMVolumeClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void BGMVolumeClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutSoundListener* sound = SoundListenerOf(*this);
  if (sound == nullptr) {
    SetFinishRequest(true);
    return;
  }
  const RecordView record(*this);
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const std::int32_t flag = record.U8(20);
  const std::int32_t number = record.U16(22);
  if ((record.U8(24) & 1u) != 0)
    sound->NotifySound4(this, actor, HandleOf(parameter), Percent(record.U8(25)), 0, flag, number);
  sound->NotifySound4(this, actor, HandleOf(parameter), Percent(record.U8(21)),
                      GetEndFrame() - GetStartFrame(), flag, number);
}

// SEVolumeClip.

std::int32_t SEVolumeClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}
const std::uint8_t* SEVolumeClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(SEVOLUME_CLIP_DATA));
}

void SEVolumeClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  entries_.clear();
  const std::uint16_t count = RecordView(*this).U16(24);
  if (count == 0) {
    SetFinishRequest(true);
    return;
  }
  entries_.assign(count, Entry{});
}

void SEVolumeClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  const std::int32_t length = GetEndFrame() - GetStartFrame();
  const float t = length == 0 ? 1.0f : static_cast<float>(GetLocalTime()) / static_cast<float>(length);
  ApplyVolume(parameter, t);
}

void SEVolumeClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  ApplyVolume(parameter, 1.0f);
}

void SEVolumeClip::ApplyVolume(const ClipParameter& parameter, float t) {
  const RecordView record(*this);
  const float target = static_cast<float>(record.I32(20)) * 0.01f * t;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (!entry.bound) {
      const std::size_t at = 28 + 2 * i;
      Scheduler::ClipBase* clip = record.Has(at, 2) && parameter.scheduler != nullptr
                                      ? parameter.scheduler->GetClip(record.I16(at))
                                      : nullptr;
      ISEVolume* volume =
          clip != nullptr && !clip->GetFinishRequest() && IsRunning(clip) ? GetSEVolume(clip) : nullptr;
      if (volume == nullptr) continue;  // not running yet: tried again next frame
      entry.volume = volume;
      entry.captured = volume->GetVolume();
      entry.bound = true;
    }
    ApplyEntryVolume(entry, target, t);
  }
}

void SEVolumeClip::ApplyEntryVolume(Entry& entry, float target, float t) {
  if (entry.volume == nullptr) return;
  const float captured = entry.captured;
  const float record = entry.volume->GetRecordVolume();
  entry.volume->SetVolume(captured + (record * target - captured) * t);
}

// FootSeOnOffClip.

void FootSeOnOffClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (ICutCharacterListener* character = CharacterListenerOf(*this))
    character->SetFootSound(this, parameter.GetActor(GetActorIndex()), RecordView(*this).U8(16) != 0);
}

// SwitchCameraClip.

void SwitchCameraClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (parameter.scheduler == nullptr) return;
  Scheduler::ClipBase* clip = parameter.scheduler->GetClip(RecordView(*this).I16(16));
  if (clip != nullptr) MakeCameraClipCurrent(clip, parameter);
}

// EffectTurnOffClip.

const std::uint8_t* EffectTurnOffClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(EFFECT_TURNOFF_CLIP_DATA));
}

bool EffectTurnOffClip::GetReportFlag() const {
  return (RecordView(*this).U8(18) & 1u) != 0;
}

const std::uint8_t* EffectTurnOffClip::GetReportData() const {
  const std::int16_t count = RecordView(*this).I16(16);
  const std::size_t end = 20 + 2 * static_cast<std::size_t>(count > 0 ? count : 0);
  return data_ + ((end + 3) & ~std::size_t{3});
}

void EffectTurnOffClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  ICutEffectListener* effects = EffectListenerOf(*this);
  if (effects == nullptr || parameter.scheduler == nullptr) return;
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  const RecordView record(*this);
  const std::int16_t count = record.I16(16);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = 20 + 2 * static_cast<std::size_t>(i);
    if (!record.Has(at, 2)) break;
    const Scheduler::ClipBase* clip = parameter.scheduler->GetClip(record.I16(at));
    if (!IsRunning(clip) || clip->GetFinishRequest() || !HasClassName(clip, "EffectClip", kNameLength15))
      continue;
    if (IEffect* effect = EffectOfClip(clip)) effects->KillEffect(this, actor, effect);
  }
}

// SelectSkipClip, StopSkipClip.

void SelectSkipClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  if (parameter.scheduler != nullptr) parameter.scheduler->SetSkipMode(RecordView(*this).U8(16));
}

void StopSkipClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  idleCount_ = 0;
  if (parameter.scheduler != nullptr && parameter.scheduler->IsSkipping()) {
    parameter.scheduler->ClearSkipRequest();
    SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kHoldTimeline));
  }
}

void StopSkipClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (idleCount_ > 0) SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kNormal));
  ++idleCount_;
}

// MotionClip_.

MotionClip_::~MotionClip_() {
  Unwatch();
}

std::int32_t MotionClip_::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void MotionClip_::Unwatch() {
  if (watchedActor_ != nullptr) watchedActor_->RemoveListener(this);
  watchedActor_ = nullptr;
}

void MotionClip_::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Unwatch();
  motionIndex_ = -1;
  idleCount_ = 0;
  stopped_ = false;
  ICutResourceListener* resources = ResourceListenerOf(*this);
  if (resources == nullptr || parameter.scheduler == nullptr) return;
  const std::int32_t id = RecordView(*this).I32(20);
  if (id < 0) {
    SetFinishRequest(true);
    return;
  }
  Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  Scheduler::ResourceReference* reference = parameter.scheduler->GetResourceReference();
  std::uint8_t name[16] = {};
  std::uint32_t type = 0;
  if (reference != nullptr) {
    reference->CopyName(name, id);
    type = reference->GetTypeCode(id);
  }
  ResourceNode* node = resources->FindResource(this, actor, reference, name, &type);
  if (node == nullptr) return;
  ICutMotionListener* motion = MotionListenerOf(*this);
  if (motion == nullptr) return;
  motionIndex_ = motion->AddMotion(this, actor, node);
  motion->PlayMotionIfBound(this, actor, motionIndex_, 0);
  if (actor != nullptr && actor->AddListener(this)) watchedActor_ = actor;
}

void MotionClip_::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  ++idleCount_;
}

void MotionClip_::OnFinish(const ClipParameter& parameter) {
  BaseClipImpl::OnFinish(parameter);
  if (stopped_) return;
  ICutMotionListener* motion = MotionListenerOf(*this);
  if (motion == nullptr) return;
  if (motionIndex_ != -1) {
    motion->RemoveMotion(this, parameter.GetActor(GetActorIndex()), motionIndex_);
    motionIndex_ = -1;
  }
  Unwatch();
}

void MotionClip_::OnActorReleased(Fw::SceneObject::Actor*) {
  if (stopped_) return;
  ICutMotionListener* motion = MotionListenerOf(*this);
  if (motion == nullptr) return;
  if (motionIndex_ != -1) {
    motion->RemoveMotion(this, watchedActor_, motionIndex_);
    motionIndex_ = -1;
  }
  stopped_ = true;
  SetLocalTime(GetEndFrame());
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
