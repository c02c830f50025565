#include "src/Cut/Plugins/Sound/SoundEffectClip.h"

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
constexpr std::size_t kEndTime = 16;
constexpr std::size_t kNumber = 24;
constexpr std::size_t kPercent = 28;
constexpr std::size_t kParameter = 32;
constexpr std::size_t kHasLabel = 37;
constexpr std::size_t kFadeOut = 38;
constexpr std::size_t kFlags = 39;
constexpr std::uint8_t kKeepRunning = 1u << 0;
constexpr std::uint8_t kUseFloat = 1u << 1;
constexpr std::size_t kFadeInFrames = 40;
constexpr std::size_t kFadeOutFrames = 44;
constexpr std::size_t kFallbackActor = 48;
constexpr std::size_t kLabelString = 50;
constexpr std::size_t kMessage = 52;
constexpr std::size_t kFloat = 56;
constexpr auto kTicksPerSecond = static_cast<std::int32_t>(Engine::Common::kTicksPerSecond);

// Frames of the cut's integer frame rate as ticks.
std::int32_t FramesToTicks(std::int32_t frames, const ClipParameter& parameter) {
  const std::int32_t rate = kTicksPerSecond / TicksPerFrame(parameter);
  if (rate <= 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(frames) * kTicksPerSecond / rate);
}
}  // namespace

std::uint8_t SEClip::Version() const {
  return GetClipType() != nullptr ? GetClipType()->attribute : 0;
}

std::int32_t SEClip::GetEndFrame() const {
  return RecordView(*this).I32(kEndTime);
}

float SEClip::GetRecordVolume() const {
  return static_cast<float>(RecordView(*this).U32(kPercent)) * 0.01f;
}

void SEClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  started_ = false;
  volume_ = 1.0f;
  node_.Reset();
  controller_ = CutSoundHandle{};
  parameter_ = parameter;
  const RecordView record(*this);
  const std::uint8_t version = Version();
  target_ = parameter.GetActor(GetActorIndex());
  if ((target_ == nullptr || !target_->HasSceneObject()) && version > 4 && record.I16(kFallbackActor) >= 0)
    target_ = parameter.GetActor(record.I16(kFallbackActor));
  handle_ = parameter.scheduler != nullptr ? parameter.scheduler->GetHandle() : nullptr;
  volume_ = GetRecordVolume();
  const float volume = volume_;
  const std::int32_t fadeIn = FramesToTicks(record.I32(kFadeInFrames), parameter);

  ICutSoundListener* sound = SoundListenerOf(*this);
  ICutResourceListener* resources = ResourceListenerOf(*this);
  if (sound == nullptr || resources == nullptr || parameter.scheduler == nullptr) {
    SetFinishRequest(true);
    return;
  }
  Scheduler::ResourceReference* reference = parameter.scheduler->GetResourceReference();
  std::uint8_t name[16] = {};
  std::uint32_t type = 0;
  const std::int32_t index = record.I32(kSoundIndex);
  if (reference != nullptr) {
    reference->CopyName(name, index);
    type = reference->GetTypeCode(index);
  }
  const std::int32_t message = record.I32(kMessage);
  if (version >= 6 && record.I16(kFallbackActor) != 0 && message != 0 &&
      !resources->CheckMessage(this, target_, reinterpret_cast<const char*>(name),
                               static_cast<std::int32_t>(type), message)) {
    SetFinishRequest(true);
    return;
  }
  const bool skipping = parameter.scheduler->IsSkipping();
  ResourceNode* node = resources->FindResource(this, target_, reference, name, &type);
  if (node == nullptr) {
    sound->NotifySoundNotFound(this, target_, handle_, name, static_cast<std::intptr_t>(type), skipping);
    SetFinishRequest(true);
    return;
  }
  node_ = Dw::SceneGraph::Held<ResourceNode>(node);
  const std::int32_t number = record.I32(kNumber);
  if (skipping && !sound->CanPlayWhileSkipping(this, target_, handle_, node)) {
    SetFinishRequest(true);
    sound->NotifySoundStop(this, target_, handle_, reference, node, number, &controller_, true, false);
    return;
  }
  sound->PlayCutSound(&controller_, this, target_, handle_, reference, node, number);

  bool noLabel = true;
  ICutCharacterListener* character = CharacterListenerOf(*this);
  if (version >= 4 && record.U8(kHasLabel) != 0 && character != nullptr) {
    const char* label = nullptr;
    if (version == 4) {
      const std::int32_t length = record.I32(48);
      label = length >= 0 ? record.Text(52, static_cast<std::size_t>(length) + 1) : nullptr;
    } else if (version == 5) {
      const std::int32_t length = record.I32(52);
      label = length >= 0 ? record.Text(56, static_cast<std::size_t>(length) + 1) : nullptr;
    } else if (parameter.scheduler->GetCutData() != nullptr && record.I16(kLabelString) >= 0) {
      label = parameter.scheduler->GetCutData()->GetString(record.I16(kLabelString));
    }
    if (label != nullptr) {
      character->GetJointIndexEx(this, target_, label[0] != '\0' ? label : nullptr, &controller_);
      noLabel = false;
    }
  }
  const std::uint8_t flags = record.U8(kFlags);
  const float value = (flags & kUseFloat) != 0 ? record.F32(kFloat) : 0.0f;
  sound->StartSound(this, target_, handle_, &controller_, node, value, volume, fadeIn, noLabel, skipping);
  sound->SetSoundParameter(this, target_, handle_, &controller_, record.F32(kParameter), 0);
  if ((flags & kKeepRunning) != 0) SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kRunPastEnd));
  started_ = true;
}

void SEClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (!started_) return;
  // Keep-running holds only while the sound plays: an ended or lost sound
  // lets the timeline go on.
  ICutSoundListener* sound = SoundListenerOf(*this);
  const bool playing = controller_.IsValid() && sound != nullptr &&
                       sound->IsSoundPlaying(this, target_, handle_, &controller_);
  if (!playing) SetHoldMode(static_cast<std::int32_t>(Scheduler::HoldMode::kNormal));
}

void SEClip::OnExit(const ClipParameter& parameter) {
  BaseClipImpl::OnExit(parameter);
  ICutSoundListener* sound = SoundListenerOf(*this);
  if (started_ && sound != nullptr) {
    const RecordView record(*this);
    const bool skipping = parameter.scheduler != nullptr && parameter.scheduler->IsSkipping();
    const bool fadeOut = record.U8(kFadeOut) != 0;
    Scheduler::ResourceReference* reference =
        parameter.scheduler != nullptr ? parameter.scheduler->GetResourceReference() : nullptr;
    if (fadeOut)
      sound->FadeOutSound(this, target_, handle_, &controller_, node_.Get(),
                          FramesToTicks(record.I32(kFadeOutFrames), parameter), skipping);
    sound->NotifySoundStop(this, target_, handle_, reference, node_.Get(), record.I32(kNumber), &controller_,
                           fadeOut, skipping);
  }
  node_.Reset();
}

void SEClip::SetVolume(float volume) {
  volume_ = volume;
  ICutSoundListener* sound = SoundListenerOf(*this);
  if (sound != nullptr && controller_.IsValid() && target_ != nullptr)
    sound->SetSoundVolume(this, target_, handle_, &controller_, volume, 0);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
