#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"

#include <algorithm>
#include <string>

#include "platform/Kernel/Debug.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {

// Record fields.
constexpr std::size_t kSoundV0 = 20, kFlagsV2 = 20, kSoundV1 = 24, kSlotV2 = 24, kVolumeV2 = 28, kFadeV2 = 32,
                      kVariantBytesV2 = 36, kVariantsV2 = 40;
constexpr std::size_t kVolumeTarget = 20, kVolumeValue = 24, kVolumeTime = 28;
constexpr std::size_t kPauseSlot = 20, kPausePause = 21, kPauseFade = 24;
constexpr std::size_t kBgmFade = 20, kBgmMusic = 32;
constexpr std::size_t kActorSoundRequest = 20;

constexpr float kFullVolume = 1.0f;
constexpr float kPlayParameter = 1.0f;

std::atomic<std::int32_t> pendingSyncSounds{0};

bool StopRequested(const Sch::Scheduler* scheduler) {
  return scheduler != nullptr &&
         (HasPendingRequest(scheduler) || scheduler->GetStopFlag(0) || scheduler->GetStopFlag(1));
}

}  // namespace

std::int32_t GetPendingSyncSounds() {
  return pendingSyncSounds.load();
}

std::int32_t BodyTypeVariant(std::int32_t bodyType) {
  // Body types in pairs 1-2, 3-4, ... 17-18.
  static constexpr std::int32_t kVariants[] = {6, 5, 4, 3, 1, 0, 2, 7, 8};
  if (bodyType < 1 || bodyType > 18) return 0;
  return kVariants[(bodyType - 1) / 2];
}

// TalmereSoundClip -------------------------------------------------------------

void TalmereSoundClip::LeaveCount() {
  if (counted_) pendingSyncSounds.fetch_sub(1);
  counted_ = false;
}

void TalmereSoundClip::GiveUpSync() {
  flags_ &= static_cast<std::uint8_t>(~kSyncPending);
  LeaveCount();
  SetHoldMode((flags_ & kSlotSound) ? kWaitRunOn : kWaitNone);
}

void TalmereSoundClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  LeaveCount();
  flags_ = 0;
  slot_ = 0;
  sound_ = 0;
  volume_ = kFullVolume;
  fade_ = 0;
  waited_ = 0;
  emitter_ = nullptr;
  if (parameter.scheduler != nullptr && parameter.scheduler->GetSoundHold()) {
    SetHoldMode(kWaitRunOn);
    return;
  }
  if (GetVersion() == 2 && (Field<std::uint32_t>(kFlagsV2) & kSynchronised)) {
    flags_ |= kSyncPending;
    SetHoldMode(kWaitHold);
    pendingSyncSounds.fetch_add(1);
    counted_ = true;
  }
}

void TalmereSoundClip::OnIdle(const Sch::ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  if (!(flags_ & kStarted)) {
    if (StopRequested(parameter.scheduler)) {
      LeaveCount();
      SetFinishRequest(true);
      SetHoldMode(kWaitNone);
      return;
    }
    if (parameter.scheduler != nullptr && parameter.scheduler->GetSoundHold()) return;
    const bool started = Start(parameter);
    flags_ |= kStarted;
    const bool sync = (flags_ & kSyncPending) != 0;
    if (!started && sync) {
      GiveUpSync();
      return;
    }
    if (flags_ & kSlotSound)
      SetHoldMode(sync ? kWaitHold : kWaitRunOn);
    else
      SetHoldMode(sync ? kWaitHold : kWaitNone);
  }
  SyncStart(parameter);
}

bool TalmereSoundClip::Start(const Sch::ClipParameter& parameter) {
  ICutDirectionScene* scene = GetDirectionScene(parameter);
  if (scene == nullptr || scene->GetCutDirection() == nullptr) return false;
  emitter_ = scene->GetCameraEmitter();
  const std::uint8_t version = GetVersion();
  if (version == 0 || version == 1) {
    if (emitter_ == nullptr) return false;
    sound_ = Field<std::int32_t>(version == 0 ? kSoundV0 : kSoundV1);
    emitter_->PlaySound(0, sound_, kFullVolume, 0, true, kPlayParameter);
    return true;
  }
  if (version != 2) return false;
  const auto recordFlags = Field<std::uint32_t>(kFlagsV2);
  volume_ = std::min(Field<float>(kVolumeV2), kFullVolume);
  IDirectionCharacter* character = nullptr;
  if (Sch::SceneObject* object = GetBoundObject(parameter)) {
    emitter_ = dynamic_cast<ISoundEmitter*>(object);
    character = dynamic_cast<IDirectionCharacter*>(object);
  } else {
    character = scene->GetFocusCharacter();
  }
  if (emitter_ == nullptr) return false;
  const std::uint32_t count = Field<std::uint32_t>(kVariantBytesV2) / sizeof(std::int32_t);
  std::int32_t index = 0;
  if (character != nullptr) {
    if (recordFlags & kBySoundType)
      index = character->GetSoundType();
    else if (recordFlags & kByBodyType)
      index = BodyTypeVariant(character->GetBodyType());
  }
  if (index < 0 || static_cast<std::uint32_t>(index) >= count) index = 0;
  if (!ReadField(kVariantsV2 + sizeof(std::int32_t) * static_cast<std::size_t>(index), sound_)) return false;
  slot_ = Field<std::int32_t>(kSlotV2);
  fade_ = Field<std::int32_t>(kFadeV2);
  if (recordFlags & kPositional) flags_ |= kIsPositional;
  const bool sync = (flags_ & kSyncPending) != 0;
  emitter_->PlaySound(slot_, sound_, sync ? -volume_ : volume_, fade_, (flags_ & kIsPositional) != 0,
                      kPlayParameter);
  if (slot_ != 0) flags_ |= kSlotSound;
  return true;
}

void TalmereSoundClip::SyncStart(const Sch::ClipParameter& parameter) {
  if (!(flags_ & kStarted) || !(flags_ & kSyncPending) || emitter_ == nullptr) return;
  const bool positional = (flags_ & kIsPositional) != 0;
  if (!(flags_ & kPreloaded)) {
    if (emitter_->PlaySound(slot_, sound_, -volume_, fade_, positional, kPlayParameter)) {
      flags_ |= kPreloaded;
      LeaveCount();
      // Start in a later pass: clips idled earlier in this pass have seen the
      // count before this clip left it, and all are to start together.
      return;
    } else if (++waited_ >= kSyncWaitLimit) {
      Platform::OutputDebugStringA(
          ("TalmereSoundClip: sound " + std::to_string(sound_) + " not ready, synchronised start given up\n")
              .c_str());
      GiveUpSync();
      return;
    }
  }
  if (!(flags_ & kPreloaded) || pendingSyncSounds.load() != 0) return;
  emitter_->PlaySound(slot_, sound_, volume_, fade_, positional, kPlayParameter);
  flags_ &= static_cast<std::uint8_t>(~kSyncPending);
  SetHoldMode((flags_ & kSlotSound) ? kWaitRunOn : kWaitNone);
  if (ICutDirection* direction = GetDirection(parameter))
    direction->SetTimeBase(parameter.scheduler != nullptr ? parameter.scheduler->GetTimer().GetTime() : 0);
}

void TalmereSoundClip::OnExit(const Sch::ClipParameter& parameter) {
  ClipBase::OnExit(parameter);
  LeaveCount();
  if (GetVersion() == 2 && (flags_ & kStarted) && (flags_ & kSlotSound) && emitter_ != nullptr)
    emitter_->StopSoundSlot(slot_, 0);
}

void TalmereSoundClip::OnFinish(const Sch::ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  LeaveCount();
}

// Other sound clips ------------------------------------------------------------

void TalmereSoundVolumeClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  ICutDirectionScene* scene = GetDirectionScene(parameter);
  ISoundVolumes* volumes = scene != nullptr ? scene->GetSoundVolumes() : nullptr;
  if (volumes == nullptr) return;
  const auto volume = Field<float>(kVolumeValue);
  const auto time = Field<std::int32_t>(kVolumeTime);
  switch (Field<std::int32_t>(kVolumeTarget)) {
    case 0:
      volumes->SetMasterVolume(volume, time);
      break;
    case 1:
      volumes->SetCategoryVolume(kCategoryOne, volume, time);
      break;
    case 2:
      volumes->SetCategoryVolume(kCategoryTwo, volume, time);
      break;
    default:
      break;
  }
}

void TalmereSoundPauseClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (StopRequested(parameter.scheduler)) {
    SetFinishRequest(true);
    SetHoldMode(kWaitNone);
    return;
  }
  ICutDirectionScene* scene = GetDirectionScene(parameter);
  if (scene == nullptr || scene->GetCutDirection() == nullptr) return;
  ISoundEmitter* emitter = scene->GetCameraEmitter();
  if (emitter == nullptr) return;
  if (GetCharacter(parameter) != nullptr) emitter = GetBoundAs<ISoundEmitter>(parameter);
  const std::int32_t slot = Field<std::uint8_t>(kPauseSlot);
  if (emitter != nullptr && emitter->HasSoundSlot(slot))
    emitter->PauseSoundSlot(slot, Field<std::uint8_t>(kPausePause) != 0, Field<std::int32_t>(kPauseFade));
}

void TalmereBgmClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  if (ICutDirection* direction = GetDirection(parameter))
    direction->PlayCutMusic(Field<std::int32_t>(kBgmMusic), Field<std::int32_t>(kBgmFade));
}

void TalmereActorSoundClip::OnEnter(const Sch::ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  IDirectionCharacter* character = GetCharacter(parameter);
  std::uint8_t request[8] = {};
  if (character != nullptr && ReadField(kActorSoundRequest, request)) character->PlayActorSound(request);
}

}  // namespace Application::Scene::Cut::Clip
