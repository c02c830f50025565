#include "src/Sd/Container/RootSound.h"

#include <algorithm>
#include <cstddef>

#include "src/Sd/Base/TimeBase.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/SoundKindNumbers.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Container {

namespace {

using F = Driver::BankFormat;
using Driver::ReadLe;
constexpr std::uint32_t kPauseRequested = 0x1;
constexpr std::uint32_t kPauseApplied = 0x2;
constexpr std::uint32_t kPauseFadeShift = 2;

// Rule filter record and rule block fields.
constexpr std::size_t kFilterGroup = 4;
constexpr std::size_t kFilterLow = 8;
constexpr std::size_t kFilterHigh = 12;
constexpr std::size_t kCategoryNumber = 2;
constexpr std::size_t kConditionCount = 3;
constexpr std::size_t kConditionValues = 4;
constexpr std::uint8_t kCombineAnd = 0;
constexpr std::uint8_t kCombineOr = 1;

std::uint32_t TimeWord(std::int32_t ms) {
  return static_cast<std::uint32_t>(std::max(ms, 0)) & DynamicValue::kDurationMask;
}

template <class T>
bool Compare(std::uint8_t comparison, T m, T v) {
  switch (comparison) {
    case 0x00:
      return m >= v;
    case 0x10:
      return m > v;
    case 0x20:
      return m < v;
    case 0x30:
      return m <= v;
    case 0x40:
      return m == v;
    case 0x50:
      return m != v;
    default:
      return false;
  }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
std::ptrdiff_t RootSound::LiveLinkOffset() {
  return static_cast<std::ptrdiff_t>(offsetof(RootSound, liveLink));
}
#pragma GCC diagnostic pop

RootSound::RootSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                     const std::uint8_t* record, std::int32_t playFlags)
    : container_(container), handle_(handle), bank_(bank), record_(record), playFlags_(playFlags) {
  if (bank_) {
    bank_->LockImageForSound();
    imageLocked_ = true;
  }
  headerSize_ = bank_ ? F::RecordHeaderSize(bank_->GetVersion()) : 0;
  if (record_ && headerSize_ > 0) std::copy(record_, record_ + headerSize_, header_);
}

RootSound::~RootSound() {
  if (tag_ != 0 && container_) container_->Stop(tag_, 0);
  if (bank_ && imageLocked_) bank_->UnlockImageForSound();
  std::lock_guard<std::mutex> guard(listenerLock_);
  for (ISoundEndListener* listener : listeners_)
    if (listener) listener->OnSoundEnded(linkWord_ != 0 ? linkWord_ : handle_);
}

std::uint16_t RootSound::RecordFlags() const {
  return static_cast<std::uint16_t>(header_[F::kFlags] | header_[F::kFlags + 1] << 8);
}

std::uint16_t RootSound::GetCategoryIndex() const {
  return static_cast<std::uint16_t>(header_[F::kCategory] | header_[F::kCategory + 1] << 8);
}

std::int32_t RootSound::GetSoundId() const {
  const std::int32_t index = header_[F::kSoundIndex] | header_[F::kSoundIndex + 1] << 8;
  return index + (bank_ ? bank_->GetBankNumber() : 0) * Driver::Bank::kSoundsPerBank;
}

std::int32_t RootSound::GetBankHandle() const {
  return bank_ ? bank_->GetHandle() : 0;
}

std::uint32_t RootSound::GetBankData() const {
  return bank_ ? bank_->GetKindData(0) : 0;
}

float RootSound::EffectiveVolume() const {
  return volume_.GetValue() * soundVolume_ * volumeFactor_ * creationVolumeFactor_;
}

void RootSound::SendVolume(float volume) {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetVolumeScale(volume);
}

void RootSound::SendPitch(float pitch) {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetPitchScale(pitch);
}

void RootSound::SendPanBase(float pan) {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetPanBase(pan);
}

void RootSound::StopTracks() {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->Stop(0);
}

void RootSound::PauseTracks() {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->Pause();
}

void RootSound::ResumeTracks() {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->Resume();
}

void RootSound::HoldValues() {
  volume_.Hold();
  pitch_.Hold();
  pan_.Hold();
}

void RootSound::ReleaseValues() {
  volume_.Release();
  pitch_.Release();
  pan_.Release();
}

void RootSound::ArmTrack(SoundTrack* track, std::uint16_t sequence, std::uint16_t wave) {
  if (!track || !bank_) return;
  if (const std::uint8_t* program = bank_->GetSequence(sequence)) {
    const std::uint8_t* image = bank_->GetImage();
    std::size_t limit = 0;
    if (image && program >= image && program < image + bank_->GetImageSize())
      limit = bank_->GetImageSize() - static_cast<std::size_t>(program - image);
    track->SetProgram(program, limit, sequence);
  }
  if (wave & F::kWaveNone) return;
  const std::uint8_t* record = bank_->GetWave(wave);
  std::size_t size = 0;
  if (record) {
    Driver::Bank* owner = bank_;
    const std::uint8_t* image = owner->GetImage();
    if (image && record >= image && record < image + owner->GetImageSize()) {
      size = owner->GetImageSize() - static_cast<std::size_t>(record - image);
    } else {
      size = F::kWaveHeaderSize + ReadLe<std::uint32_t>(record + F::kWaveExtraSize) +
             ReadLe<std::uint32_t>(record + F::kWaveDataSize);
    }
  }
  track->PrepareVoice(record, size, WantsReverbSend());
}

void RootSound::SetUpVolume() {
  if (!bank_ || !record_ || (bank_->GetVersion() != 2 && bank_->GetVersion() != 3)) return;
  soundVolume_ = ReadLe<float>(record_ + F::kVolume);
  volume_.SetScale(container_ ? container_->GetBusVolume(GetBusNumber()) : 1.0f);
  volumeOverride_ = 1;
  SetVolume(1.0f, 0);
}

std::int32_t RootSound::Play() {
  if (stateFlags_ & kStopping) return kPlayStopping;
  stateFlags_ |= kStarted;
  if (container_ && container_->IsBusHeldPaused(GetBusNumber())) {
    pauseRequest_ = kPauseRequested | kPauseApplied;
    stateFlags_ |= kPaused;
    HoldValues();
    PauseTracks();
  }
  if (fadeInTime_ >= 0) {
    SetVolume(0.0f, 0);
    SetVolume(fadeInTarget_, fadeInTime_);
  }
  StartTracks();
  if (container_) container_->LogPlay(*this);
  return kPlayStarted;
}

std::int32_t RootSound::SetStartDelay(std::int32_t ms) {
  if (stateFlags_ & kStopping) return kPlayStopping;
  startTime_ = GetPerformanceCounterMsec();
  startDelay_ = ms;
  return kPlayStarted;
}

void RootSound::Stop(std::int32_t fadeMs) {
  const bool fixed = IsVolumeFixed() || GetKind() == kKindFixedVolume;
  volumeOverride_ = 0;
  if (fadeMs == 0 || (stateFlags_ & kPaused) || volume_.GetValue() == 0.0f) {
    stateFlags_ = kStopping;
    startDelay_ = 0;
    startTime_ = 0;
    StopTracks();
    return;
  }
  // A fixed volume does not ramp: the sound is only marked and its tracks
  // play on until they end.
  if (!fixed) volume_.SetTarget(0.0f, TimeWord(fadeMs));
  stateFlags_ = kStopping;
}

void RootSound::Pause(std::int32_t fadeMs) {
  pauseRequest_ = static_cast<std::uint32_t>(std::max(fadeMs, 0)) << kPauseFadeShift |
                  (pauseRequest_ & kPauseApplied) | kPauseRequested;
}

void RootSound::Resume(std::int32_t fadeMs) {
  pauseRequest_ =
      static_cast<std::uint32_t>(std::max(fadeMs, 0)) << kPauseFadeShift | (pauseRequest_ & kPauseApplied);
}

void RootSound::StopNow() {
  stateFlags_ = kKilled;
  startDelay_ = 0;
  startTime_ = 0;
  for (std::int32_t i = GetTrackCount() - 1; i >= 0; --i)
    if (SoundTrack* track = GetTrack(i)) track->Release();
}

void RootSound::SetVolume(float value, std::int32_t ms) {
  if (IsVolumeFixed() || (stateFlags_ & kStopping)) return;
  volumeOverride_ = 0;
  if (ms == 0) {
    volume_.SetImmediate(value);
    SendVolume(EffectiveVolume());
  } else {
    volume_.SetTarget(value, TimeWord(ms));
  }
}

void RootSound::SetOutputLevels(const float* levels) {
  const std::uint8_t kind = GetKind();
  if (kind == kKindFixedPosition || kind == kKindFixedVolume || kind == kKindSurround4 || kind == kKindDialog)
    return;
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetOutputLevels(levels);
}

void RootSound::SetPosition(const float* position) {
  const std::uint8_t kind = GetKind();
  if (kind == kKindFixedPosition || kind == kKindFixedVolume) return;
  std::copy(position, position + 4, position_);
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetPosition(position);
}

void RootSound::SetPitch(float value, std::int32_t ms) {
  if (ms == 0) {
    pitch_.SetImmediate(value);
    SendPitch(pitch_.GetValue());
  } else {
    pitch_.SetTarget(value, TimeWord(ms));
  }
}

void RootSound::SetFilter(float frequency) {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetFilter(frequency);
}

void RootSound::SetPan(float value, std::int32_t ms) {
  const std::uint8_t kind = GetKind();
  if (kind == kKindFixedPosition || kind == kKindSurround4 || kind == kKindDialog) return;
  if (ms == 0) {
    pan_.SetImmediate(value);
    SendPanBase(pan_.GetShaped());
  } else {
    pan_.SetTarget(value, TimeWord(ms));
  }
}

void RootSound::SetBusVolume(float volume) {
  volume_.SetScale(volume);
  SendVolume(EffectiveVolume());
}

void RootSound::SetVolumeFactor(float factor) {
  volumeFactor_ = factor;
  SendVolume(EffectiveVolume());
}

void RootSound::SetRuleVolumeFactor(float factor) {
  creationVolumeFactor_ = factor;
  SendVolume(EffectiveVolume());
}

void RootSound::SetPitchFactor(float factor) {
  pitchFactor_ = factor;
  SendPitch(pitch_.GetValue() * factor);
}

void RootSound::AddListener(ISoundEndListener* listener) {
  std::lock_guard<std::mutex> guard(listenerLock_);
  for (ISoundEndListener*& slot : listeners_) {
    if (!slot) {
      slot = listener;
      return;
    }
  }
}

void RootSound::RemoveListener(ISoundEndListener* listener) {
  std::lock_guard<std::mutex> guard(listenerLock_);
  for (ISoundEndListener*& slot : listeners_) {
    if (slot == listener) {
      slot = nullptr;
      return;
    }
  }
}

void RootSound::SetParameter(float value) {
  parameter_ = std::clamp(value, 0.0f, 1.0f);
}

void RootSound::SetPanPosition(float panOffset, float third, const Driver::XA2::PanRecord& record) {
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) track->SetPanPosition(panOffset, third, record);
}

void RootSound::SetRamp(float from, float to, std::int32_t ms) {
  fade_.SetImmediate(from);
  if (to != from) fade_.SetTarget(to, TimeWord(ms));
}

float RootSound::GetDuration() const {
  float longest = 0.0f;
  for (std::int32_t i = 0; i < GetTrackCount(); ++i)
    if (SoundTrack* track = GetTrack(i)) longest = std::max(longest, track->GetDuration());
  return longest;
}

float RootSound::GetVolume() const {
  SoundTrack* track = GetTrackCount() > 0 ? GetTrack(0) : nullptr;
  return track ? track->GetVolume() : 0.0f;
}

bool RootSound::IsHeldPaused() const {
  if (pauseRequest_ & kPauseRequested) return true;
  return container_ && container_->IsBusHeldPaused(GetBusNumber());
}

bool RootSound::WantsReverbSend() const {
  if (!container_) return false;
  if (container_->GetSoundReverbSwitch() && (RecordFlags() & kReverbSend)) return true;
  return container_->IsReverbDucking() && container_->IsBusDucked(GetBusNumber());
}

void RootSound::UpdateCommon(std::int32_t ms) {
  // 1. A pause or resume request.
  const bool requested = (pauseRequest_ & kPauseRequested) != 0;
  const bool applied = (pauseRequest_ & kPauseApplied) != 0;
  // A stopping or killed sound is not paused any more: a pause that comes
  // after the stop would hold its tracks and keep it alive for ever.
  const bool ending = (stateFlags_ & (kStopping | kKilled)) != 0;
  if (requested != applied && ending) {
    pauseRequest_ = (pauseRequest_ & ~kPauseApplied) | (requested ? kPauseApplied : 0);
  } else if (requested != applied) {
    const auto fade = static_cast<std::int32_t>(pauseRequest_ >> kPauseFadeShift);
    if (requested) {
      if (fade > 0) {
        if (!fade_.IsChanging()) {
          fade_.SetImmediate(1.0f);
          fade_.SetTarget(0.0f, TimeWord(fade));
        }
        stateFlags_ |= kPaused;
      } else {
        stateFlags_ |= kPaused;
        HoldValues();
        PauseTracks();
      }
    } else if (stateFlags_ & kPaused) {
      stateFlags_ &= ~kPaused;
      startTime_ = GetPerformanceCounterMsec();
      if (fade == 0) {
        fade_.SetImmediate(1.0f);
        fade_.SetScale(fade_.GetScale());
      } else {
        if (!fade_.IsChanging()) fade_.SetImmediate(0.0f);
        fade_.SetTarget(1.0f, TimeWord(fade));
      }
      ReleaseValues();
      ResumeTracks();
    }
    pauseRequest_ = (pauseRequest_ & ~kPauseApplied) | (requested ? kPauseApplied : 0);
  }
  // 2. Start delay and play time.
  if (startDelay_ != 0 && !IsHeldPaused()) {
    startDelay_ -= ms;
    if (startDelay_ <= 0) {
      startDelay_ = 0;
      Play();
    }
  }
  if (IsStarted() && !IsHeldPaused()) playTime_ += ms * kPlayTimeUnitsPerMs;
  // 3. The pause and resume fade.
  bool fadeMoved = false;
  if (fade_.IsChanging()) {
    fade_.Advance(ms);
    fadeMoved = true;
    const float target = fade_.GetTarget();
    if (fade_.GetRemaining() > 0) {
      SendVolume(EffectiveVolume() * fade_.GetValue());
    } else if (target != 0.0f) {
      SendVolume(EffectiveVolume() * target);
    } else if (stateFlags_ & (kStopping | kKilled)) {
      // A pause fade that ends after a stop ends the sound instead.
      SendVolume(0.0f);
      StopTracks();
    } else {
      stateFlags_ |= kPaused;
      SendVolume(0.0f);
      HoldValues();
      PauseTracks();
    }
  }
  // 4. Volume.
  if (volume_.IsChanging()) {
    volume_.Advance(ms);
    const float effective = EffectiveVolume();
    SendVolume(fadeMoved ? effective * fade_.GetValue() : effective);
    if (volume_.GetValue() <= 0.0f && (stateFlags_ & kStopping)) StopTracks();
  }
  // 5. Pitch and pan.
  if (pitch_.IsChanging()) {
    pitch_.Advance(ms);
    SendPitch(pitch_.GetValue());
  }
  if (pan_.IsChanging()) {
    pan_.Advance(ms);
    SendPanBase(pan_.GetShaped());
  }
}

bool RootSound::MatchesRuleFilter(const std::uint8_t* filter, const std::uint32_t* ownerKey) {
  ruleCount_ = 0;
  if (bank_ && (bank_->GetFlags() & Driver::Bank::kStream)) return false;
  const std::uint8_t flags = filter[kCategoryFilterFlags];
  if (flags & kFilterByGroup) {
    const std::uint8_t* category =
        bank_ && bank_->GetVersion() == 3 ? bank_->GetCategoryRecord(GetCategoryIndex()) : nullptr;
    if (!category ||
        ReadLe<std::uint16_t>(category + kCategoryNumber) != ReadLe<std::uint16_t>(filter + kFilterGroup))
      return false;
  }
  if (flags & kFilterById) {
    const auto id = static_cast<std::uint32_t>(GetSoundId());
    if (id < ReadLe<std::uint32_t>(filter + kFilterLow) || id > ReadLe<std::uint32_t>(filter + kFilterHigh))
      return false;
  }
  if (flags & kFilterByOwner) {
    if ((ownerKey[0] == 0 && ownerKey[1] == 0) || ownerKey[0] != ownerKey_[0] || ownerKey[1] != ownerKey_[1])
      return false;
  }
  ruleCount_ = 1;
  return true;
}

bool RootSound::MatchesRuleConditions(const std::uint8_t* rule, std::int32_t matched,
                                      std::int32_t newPriority, const std::uint32_t* ownerKey) {
  // Conditions past the second read their code and combination from the
  // bytes that follow (the count byte included), as stored rules do.
  const std::uint8_t count = rule[kConditionCount];
  if (count == 0) return false;
  bool result = false;
  for (std::uint8_t i = 0; i < count && i < kConditionCount; ++i) {
    const std::uint8_t code = rule[i];
    const std::int32_t valueInt = ReadLe<std::int32_t>(rule + kConditionValues + 4 * i);
    const float valueFloat = ReadLe<float>(rule + kConditionValues + 4 * i);
    const std::uint8_t comparison = code & 0xF0;
    bool holds = false;
    switch (code & 0x0F) {
      case 0:
        holds = true;
        break;
      case 1:
        holds = Compare(comparison, playTime_ / kPlayTimeUnitsPerMs, valueInt);
        break;
      case 2:
        holds = Compare(comparison, volume_.GetValue(), valueFloat);
        break;
      case 3:
        holds = Compare(comparison, pan_.GetShaped(), valueFloat);
        break;
      case 4:
        holds = Compare(comparison, matched, valueInt);
        break;
      case 5:
        holds = Compare(comparison, GetPriority() - newPriority, valueInt);
        break;
      case 6:
        holds = !(ownerKey[0] == 0 && ownerKey[1] == 0) &&
                Compare(comparison, static_cast<std::int32_t>(ownerKey_[0]),
                        static_cast<std::int32_t>(ownerKey[0]));
        break;
      default:
        holds = false;
        break;
    }
    if (i == 0) {
      result = holds;
    } else {
      const std::uint8_t combine = rule[i + 1];
      result = combine == kCombineAnd ? (result && holds) : combine == kCombineOr ? (result || holds) : holds;
    }
  }
  if (result) ++ruleCount_;
  return result;
}

}  // namespace YORB::Ulka::Engine::Sd::Container
