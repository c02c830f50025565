#include "src/Sd/Container/SoundKinds.h"

#include <algorithm>
#include <cmath>

#include "src/Common/Random.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/SoundKindNumbers.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Container {

namespace {

using F = Driver::BankFormat;
using Driver::ReadLe;
constexpr std::int32_t kPercent = 100;
constexpr std::int32_t kCentreChannel = 2;
constexpr std::int32_t kSurroundTracks = 4;
constexpr std::int32_t kRearOffset = 2;
// The engine sound's crossfade.
constexpr float kFallingPitchSpan = 0.41421354f;
constexpr float kRisingPitchBase = 0.70710677f;
constexpr float kRisingPitchSpan = 0.29289323f;
constexpr std::int32_t kRetriggerSpan = 250;
constexpr std::int32_t kRetriggerBase = 50;
constexpr float kRetriggerVolumeBase = 0.5f;
constexpr std::int32_t kSquaredCurve = 1;

}  // namespace

// --- MonoSound ---

MonoSound::MonoSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                     const std::uint8_t* record, std::int32_t playFlags, SoundTrack* track, bool useEntry)
    : RootSound(container, handle, bank, record, playFlags), track_(track) {
  if (track_) track_->Attach(this, 0);
  if (!useEntry) return;
  const std::uint8_t* entry = GetEntryCount() > 0 ? GetRecordBody() : nullptr;
  if (entry && track_) {
    const auto sequence = ReadLe<std::uint16_t>(entry);
    ArmTrack(track_, sequence, ReadLe<std::uint16_t>(entry + 2));
    selected_ = sequence;
  }
  SetUpVolume();
}

MonoSound::~MonoSound() {
  if (track_) track_->Release();
}

std::int32_t MonoSound::ChoiceKey() const {
  return bank_ && bank_->GetSoundCount() > 1 ? (header_[F::kSoundIndex] | header_[F::kSoundIndex + 1] << 8)
                                             : 0;
}

bool MonoSound::Seek(std::int32_t ms) {
  return track_ && track_->Seek(ms, true);
}

bool MonoSound::ReleaseEndedTrack() {
  if (!track_ || !track_->IsStopped()) return false;
  track_->Detach();
  track_ = nullptr;
  return true;
}

bool MonoSound::Update(std::int32_t ms) {
  if (IsFinished()) return false;
  UpdateCommon(ms);
  if (ReleaseEndedTrack() || !track_) finished_ = true;
  return !IsFinished();
}

void MonoSound::StopNow() {
  RootSound::StopNow();
  track_ = nullptr;
  finished_ = true;
}

std::uint32_t MonoSound::GetChannelCount() const {
  return track_ && track_->GetVoice() ? track_->GetVoice()->GetChannelCount() : 0;
}

void MonoSound::StartTracks() {
  if (track_) track_->Start();
}

// --- DialogSound ---

DialogSound::DialogSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                         const std::uint8_t* record, std::int32_t playFlags, SoundTrack* track)
    : MonoSound(container, handle, bank, record, playFlags, track) {
  float levels[Driver::XA2::IVoice::kOutputChannels] = {};
  levels[kCentreChannel] = EffectiveVolume();
  if (track_) track_->SetOutputLevels(levels);
}

// --- RandomSound ---

RandomSound::RandomSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                         const std::uint8_t* record, std::int32_t playFlags, SoundTrack* track)
    : MonoSound(container, handle, bank, record, playFlags, track, false) {
  const std::uint8_t* body = GetRecordBody();
  choiceCount_ = body ? std::min<std::int32_t>(GetEntryCount(), kMaxChoices) : 0;
  for (std::int32_t i = 0; i < choiceCount_; ++i) {
    const std::uint8_t* entry = body + static_cast<std::size_t>(i) * F::kChoiceEntrySize;
    choices_[i].sequence = ReadLe<std::uint16_t>(entry);
    choices_[i].wave = ReadLe<std::uint16_t>(entry + 2);
    choices_[i].threshold = ReadLe<std::uint32_t>(entry + 4);
  }
  SetUpVolume();
}

std::int32_t RandomSound::Pick(std::int32_t r, bool cycle) const {
  std::int32_t taken = -1;
  std::uint32_t previous = 0;
  for (std::int32_t i = 0; i < choiceCount_; ++i) {
    const std::uint32_t threshold = choices_[i].threshold;
    if (threshold == kEmptyChoice) break;
    const bool empty = threshold == previous;
    previous = threshold;
    if (empty && !cycle) continue;
    if (firstChoice_ || threshold >= static_cast<std::uint32_t>(r)) {
      taken = i;
      break;
    }
  }
  if (taken < 0 || !bank_) return taken;
  const std::int32_t last = static_cast<std::int16_t>(bank_->GetLastChoice(ChoiceKey()));
  if (choices_[taken].sequence != last) return taken;
  if (cycle) return (taken + 1) % choiceCount_;
  // Step to the next entry that is not empty, cyclically.
  for (std::int32_t step = 1; step < choiceCount_; ++step) {
    const std::int32_t i = (taken + step) % choiceCount_;
    const std::uint32_t before = i == 0 ? 0 : choices_[i - 1].threshold;
    if (choices_[i].threshold != before && choices_[i].threshold != kEmptyChoice) return i;
  }
  return taken;
}

void RandomSound::StartChoice(std::int32_t entry) {
  const Choice& choice = choices_[entry];
  if (track_) {
    ArmTrack(track_, choice.sequence, choice.wave);
    track_->Start();
  }
  selected_ = choice.sequence;
}

void RandomSound::StartTracks() {
  const std::int32_t taken = Pick(Common::RandomInt(0, kPercent), false);
  if (taken < 0) {
    Stop(0);
    return;
  }
  if (bank_) bank_->SetLastChoice(ChoiceKey(), choices_[taken].sequence);
  StartChoice(taken);
}

void OrderSound::StartTracks() {
  if (choiceCount_ == 0 || !bank_) {
    Stop(0);
    return;
  }
  const std::int32_t last = static_cast<std::int16_t>(bank_->GetLastChoice(ChoiceKey()));
  std::int32_t next = (last + 1) % choiceCount_;
  if (next < 0) next += choiceCount_;
  bank_->SetLastChoice(ChoiceKey(), next);
  StartChoice(next);
}

// --- CycleSound ---

CycleSound::CycleSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                       const std::uint8_t* record, std::int32_t playFlags, SoundTrack* track)
    : RandomSound(container, handle, bank, record, playFlags, track) {
  if (const std::uint8_t* body = GetRecordBody()) {
    const std::uint8_t* gaps = body + static_cast<std::size_t>(GetEntryCount()) * F::kChoiceEntrySize;
    firstGap_ = ReadLe<std::int32_t>(gaps);
    gapSpan_ = ReadLe<std::uint32_t>(gaps + 4);
  }
  countdown_ = firstGap_;
}

void CycleSound::StartTracks() {
  const std::int32_t taken = Pick(Common::RandomInt(0, kPercent), true);
  nothingPicked_ = taken < 0;
  if (taken < 0) return;
  if (bank_) bank_->SetLastChoice(ChoiceKey(), choices_[taken].sequence);
  StartChoice(taken);
}

bool CycleSound::Update(std::int32_t ms) {
  if (IsFinished()) return false;
  UpdateCommon(ms);
  const bool ended = !track_ || track_->IsStopped() || (IsStarted() && nothingPicked_);
  if (!ended) return true;
  if (stateFlags_ & (kStopping | kKilled)) {
    ReleaseEndedTrack();
    if (track_) {
      track_->Detach();
      track_ = nullptr;
    }
    finished_ = true;
    return false;
  }
  if (!track_) {
    finished_ = true;
    return false;
  }
  if (countdown_ >= 1) {
    countdown_ -= ms;
    if (countdown_ >= 1) return true;
  }
  countdown_ = firstGap_ + static_cast<std::int32_t>(Common::RandomFloat() * static_cast<float>(gapSpan_));
  track_->Reset();
  track_->Attach(this, 0);
  StartTracks();
  if (track_) {
    track_->SetVolumeScale(EffectiveVolume());
    track_->SetPitchScale(GetPitchOutput());
    track_->SetPanBase(GetPanOutput());
  }
  return true;
}

// --- MultiSound ---

MultiSound::MultiSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                       const std::uint8_t* record, std::int32_t playFlags, SoundTrack* const* tracks)
    : RootSound(container, handle, bank, record, playFlags) {
  for (std::int32_t i = 0; i < kMaxTracks && tracks && tracks[i]; ++i) tracks_[trackCount_++] = tracks[i];
  const std::uint8_t* body = GetRecordBody();
  const std::int32_t entries = std::min<std::int32_t>(GetEntryCount(), trackCount_);
  for (std::int32_t i = 0; i < entries; ++i) {
    tracks_[i]->Attach(this, i);
    const std::uint8_t* entry = body + static_cast<std::size_t>(i) * F::kTrackEntrySize;
    ArmTrack(tracks_[i], ReadLe<std::uint16_t>(entry), ReadLe<std::uint16_t>(entry + 2));
  }
  // Reserved tracks without an entry go back.
  for (std::int32_t i = entries; i < trackCount_; ++i) tracks_[i]->Unreserve();
  trackCount_ = entries;
  SetUpVolume();
}

MultiSound::~MultiSound() {
  for (std::int32_t i = 0; i < trackCount_; ++i) tracks_[i]->Release();
}

bool MultiSound::Seek(std::int32_t ms) {
  bool all = trackCount_ > 0;
  for (std::int32_t i = 0; i < trackCount_; ++i) all = tracks_[i]->Seek(ms, true) && all;
  return all;
}

void MultiSound::ReleaseEndedTracks() {
  std::int32_t kept = 0;
  const bool keepTail = !(stateFlags_ & (kStopping | kKilled));
  for (std::int32_t i = 0; i < trackCount_; ++i) {
    if (tracks_[i]->IsStopped() && !(keepTail && i >= trackCount_ - keepTail_)) {
      tracks_[i]->Detach();
    } else {
      tracks_[kept++] = tracks_[i];
    }
  }
  for (std::int32_t i = kept; i < trackCount_; ++i) tracks_[i] = nullptr;
  trackCount_ = kept;
}

bool MultiSound::Update(std::int32_t ms) {
  if (IsFinished()) return false;
  UpdateCommon(ms);
  ReleaseEndedTracks();
  return !IsFinished();
}

void MultiSound::StopNow() {
  RootSound::StopNow();
  for (std::int32_t i = 0; i < trackCount_; ++i) tracks_[i] = nullptr;
  trackCount_ = 0;
}

std::int32_t MultiSound::GetProgramPosition(std::int32_t sequence) const {
  for (std::int32_t i = 0; i < trackCount_; ++i)
    if (tracks_[i] && static_cast<std::int32_t>(tracks_[i]->GetSequence()) == sequence)
      return tracks_[i]->GetProgramCounter();
  return -1;
}

void MultiSound::StartTracks() {
  for (std::int32_t i = 0; i < trackCount_; ++i) tracks_[i]->Start();
}

StereoSound::StereoSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                         const std::uint8_t* record, std::int32_t playFlags, SoundTrack* const* tracks)
    : MultiSound(container, handle, bank, record, playFlags, tracks) {
  if (trackCount_ > 0) tracks_[0]->SetPanNow(-1.0f);
  if (trackCount_ > 1) tracks_[1]->SetPanNow(1.0f);
}

Surround4chSound::Surround4chSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                                   const std::uint8_t* record, std::int32_t playFlags,
                                   SoundTrack* const* tracks)
    : MultiSound(container, handle, bank, record, playFlags, tracks) {
  for (std::int32_t i = 0; i < std::min(trackCount_, kSurroundTracks); ++i) {
    float levels[Driver::XA2::IVoice::kOutputChannels] = {};
    levels[i < 2 ? i : i + kRearOffset] = 1.0f;
    tracks_[i]->SetOutputLevels(levels);
  }
}

void FixedVolumeSound::SetVolume(float, std::int32_t) {}

FixedPositionSound::FixedPositionSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                                       const std::uint8_t* record, std::int32_t playFlags,
                                       SoundTrack* const* tracks)
    : MultiSound(container, handle, bank, record, playFlags, tracks) {
  for (std::int32_t i = 0; i < trackCount_; ++i) tracks_[i]->SetPosition(position_);
}

// --- EngineSound ---

EngineSound::EngineSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                         const std::uint8_t* record, std::int32_t playFlags, SoundTrack* const* tracks)
    : MultiSound(container, handle, bank, record, playFlags, tracks) {
  if (trackCount_ < kMinimumTracks) return;
  keepTail_ = 2;
  const std::int32_t n = trackCount_;
  const std::uint8_t* body = GetRecordBody();
  for (std::int32_t k = 0; k < 2; ++k) {
    SoundTrack* track = tracks_[n - 2 + k];
    track->SetTrackVolume(1.0f);
    const std::uint8_t* entry = body + static_cast<std::size_t>(n - 2 + k) * F::kTrackEntrySize;
    sequences_[k] = ReadLe<std::uint16_t>(entry);
    waves_[k] = ReadLe<std::uint16_t>(entry + 2);
  }
}

std::int32_t EngineSound::Play() {
  SetParameter(0.0f);
  return MultiSound::Play();
}

void EngineSound::SetParameter(float value) {
  RootSound::SetParameter(value);
  if (trackCount_ < kMinimumTracks) return;
  const float p = parameter_;
  const std::int32_t c = trackCount_ - 3;
  auto d = static_cast<std::int32_t>(static_cast<float>(c) * p);
  if (d >= c) d = c - 1;
  const float g = (p - static_cast<float>(d) / static_cast<float>(c)) * static_cast<float>(c);
  float falling = 1.0f - g;
  float rising = g;
  if (container_ && container_->GetVolumeCurve() == kSquaredCurve) {
    falling = 1.0f - g * g;
    rising = 1.0f - (1.0f - g) * (1.0f - g);
  }
  for (std::int32_t layer = 0; layer <= c; ++layer) {
    SoundTrack* track = tracks_[layer];
    if (layer == d) {
      track->SetTrackVolume(falling);
      track->SetTrackPitch(1.0f + g * kFallingPitchSpan);
    } else if (layer == d + 1) {
      track->SetTrackVolume(rising);
      track->SetTrackPitch(kRisingPitchBase + g * kRisingPitchSpan);
    } else {
      track->SetTrackVolume(0.0f);
    }
  }
}

bool EngineSound::Update(std::int32_t ms) {
  if (!IsFinished() && trackCount_ >= kMinimumTracks && !(stateFlags_ & kStopping)) {
    retrigger_ -= ms;
    if (retrigger_ <= 0) {
      retrigger_ = 0;
      const std::int32_t n = trackCount_;
      for (std::int32_t k = 1; k >= 0; --k) {
        SoundTrack* track = tracks_[n - 2 + k];
        if (!track->IsStopped()) continue;
        track->Reset();
        track->Attach(this, n - 2 + k);
        ArmTrack(track, sequences_[k], waves_[k]);
        track->Start();
        track->SetTrackVolume(parameter_ * kRetriggerVolumeBase + kRetriggerVolumeBase);
        retrigger_ =
            static_cast<std::int16_t>(static_cast<std::int32_t>((1.0f - parameter_) * kRetriggerSpan)) +
            kRetriggerBase;
        break;
      }
    }
  }
  return MultiSound::Update(ms);
}

}  // namespace YORB::Ulka::Engine::Sd::Container
