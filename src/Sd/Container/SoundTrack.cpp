#include "src/Sd/Container/SoundTrack.h"

#include <algorithm>
#include <cmath>

#include "src/Common/Random.h"
#include "src/Sd/Container/CommandStream.h"
#include "src/Sd/Container/RootSound.h"
#include "src/Sd/Container/SoundKindNumbers.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Container {

namespace {

using Driver::ReadLe;
using Driver::XA2::DynamicModulateValue;
using V = TrackValues;
constexpr std::uint32_t kLoopEndless = 0x1;
constexpr std::uint32_t kLoopJumped = 0x2;
constexpr std::uint32_t kRearBleed = 0x4;
constexpr std::uint32_t kTargetVolume = 1;
constexpr std::uint32_t kTargetPitch = 2;
constexpr std::uint32_t kTargetPan = 3;
constexpr std::uint32_t kTargetFrontRear = 4;
constexpr std::uint32_t kTargetMask = 0xFF;
constexpr std::uint8_t kJumpOnFirstPass = 1;
constexpr std::uint8_t kJumpOnLaterPass = 2;
// Seek runs the program in steps of one wait; a program that stops without
// waiting or ending (a wave change that cannot be made) ends the seek here.
constexpr std::int32_t kSeekStepBudget = 65536;

float Draw(float a, float b) {
  return b + Common::RandomFloat() * (a - b);
}

float DrawBetween(float minimum, float maximum) {
  return minimum < maximum ? minimum + Common::RandomFloat() * (maximum - minimum) : minimum;
}

std::size_t WaveRecordSize(Driver::Bank* bank, const std::uint8_t* wave) {
  const std::uint8_t* image = bank ? bank->GetImage() : nullptr;
  if (image && wave >= image && wave < image + bank->GetImageSize())
    return bank->GetImageSize() - static_cast<std::size_t>(wave - image);
  // Compact or tool copies: the header's own sizes (checked at registration).
  return Driver::BankFormat::kWaveHeaderSize +
         ReadLe<std::uint32_t>(wave + Driver::BankFormat::kWaveExtraSize) +
         ReadLe<std::uint32_t>(wave + Driver::BankFormat::kWaveDataSize);
}

}  // namespace

SoundTrack::SoundTrack() {
  values_.Reset(V::kVolume, 1.0f);
  values_.Reset(V::kFader, 1.0f);
  values_.Reset(V::kPitch, 1.0f);
  values_.Reset(V::kPan, 0.0f);
  values_.Reset(V::kFrontRear, 0.0f);
  ClearPanScales();
}

void SoundTrack::ClearPanScales() {
  // The pan values' scale words hold an additive base, 0 at rest; setting
  // it is not a change to push.
  values_.SetScale(V::kPan, 0.0f);
  values_.SetScale(V::kFrontRear, 0.0f);
  values_.Advance(V::Bit(V::kPan) | V::Bit(V::kFrontRear), 0);
}

void SoundTrack::Bind(Driver::XA2::IVoice* voice, ITrackEnvironment* environment, std::int32_t index) {
  voice_ = voice;
  environment_ = environment;
  index_ = index;
  if (voice_) voice_->SetTrack(this);
}

void SoundTrack::Attach(RootSound* owner, std::int32_t slot) {
  owner_ = owner;
  slot_ = slot;
  if (state_ == Reserved) state_ = Free;
}

void SoundTrack::SetProgram(const std::uint8_t* program, std::size_t limit, std::uint32_t sequence) {
  program_ = program;
  limit_ = program ? limit : 0;
  sequence_ = sequence;
}

bool SoundTrack::PrepareVoice(const std::uint8_t* wave, std::size_t waveSize, bool reverbSend) {
  if (voice_ && wave && voice_->PrepareWave(wave, waveSize, reverbSend)) return true;
  state_ = Failed;
  pc_ = -1;
  return false;
}

bool SoundTrack::PrepareStreamVoice(std::uint8_t* headerBlock, std::uint32_t ringSize,
                                    std::uint32_t waveOffset, bool loop) {
  if (voice_ && headerBlock && voice_->PrepareStream(headerBlock, ringSize, waveOffset, loop)) return true;
  state_ = Failed;
  pc_ = -1;
  return false;
}

bool SoundTrack::RestartStreamVoice(std::uint8_t* ring, std::uint32_t startOffset) {
  if (voice_ && voice_->RestartStream(ring, startOffset)) return true;
  state_ = Failed;
  pc_ = -1;
  return false;
}

Driver::XA2::StreamRing SoundTrack::GetStreamRing() const {
  return owner_ ? owner_->GetStreamRing() : Driver::XA2::StreamRing{};
}

void SoundTrack::Start() {
  switch (state_) {
    case Positioned:
      state_ = Running;
      break;
    case Ending:
    case Finished:
    case Failed:
      break;
    default:
      pc_ = 0;
      state_ = Running;
      break;
  }
}

bool SoundTrack::Fits(std::int64_t offset, std::size_t size) const {
  return program_ && offset >= 0 && static_cast<std::uint64_t>(offset) <= limit_ &&
         size <= limit_ - static_cast<std::uint64_t>(offset);
}

void SoundTrack::Refuse(const char* reason) {
  pc_ = -1;
  if (voice_) voice_->SoftStop();
  state_ = Ending;
  if (environment_) environment_->Report(reason);
}

void SoundTrack::ClearProgram() {
  pc_ = -1;
  wait_ = 0;
  loopDepth_ = -1;
  program_ = nullptr;
  limit_ = 0;
  for (Loop& loop : loops_) loop = Loop{};
}

void SoundTrack::RecomputeVolume() {
  volumeProduct_ = trackVolume_ * randomVolume_ * volumeFactorA_ * volumeFactorB_;
}

void SoundTrack::RecomputePitch() {
  pitchProduct_ = trackPitch_ * randomPitch_ * pitchFactorA_ * pitchFactorB_;
}

float SoundTrack::GetVolume() const {
  return values_.GetValue(V::kFader) * values_.GetValue(V::kVolume) * volumeProduct_;
}

float SoundTrack::GetPitch() const {
  return values_.GetValue(V::kPitch) * pitchProduct_;
}

void SoundTrack::PushVolume() {
  if (voice_) voice_->SetVolume(GetVolume());
}

void SoundTrack::PushPitch() {
  if (voice_) voice_->SetFrequencyRatio(GetPitch());
}

void SoundTrack::KeyOn() {
  if (voice_) voice_->Play();
  state_ = Playing;
}

void SoundTrack::UpdatePan() {
  PushPan(values_.GetShaped(V::kFrontRear) + values_.GetScale(V::kFrontRear));
}

void SoundTrack::PushPan(float frontRear) {
  if (state_ == Finished || state_ == Failed || !owner_) return;
  if (owner_->IsMusic()) panRecord_.flags |= kRearBleed;
  const std::uint8_t kind = owner_->GetKind();
  if (kind == kKindSurround4 || kind == kKindDialog || kind == kKindFixedPosition) return;
  const float wave = DynamicModulateValue::Waveform(values_.GetPhase(V::kPan), values_.GetWaveform(V::kPan)) *
                     values_.GetDepth(V::kPan);
  const float pan = wave + values_.GetShaped(V::kPan) + values_.GetScale(V::kPan) + panOffset_ + randomPan_;
  if (voice_) voice_->SetPan(pan, frontRear, thirdPan_, panRecord_);
}

TrackValues::Value SoundTrack::Target(std::uint32_t target) {
  switch (target & kTargetMask) {
    case kTargetVolume:
      return V::kVolume;
    case kTargetPitch:
      return V::kPitch;
    case kTargetPan:
      return V::kPan;
    case kTargetFrontRear:
      return V::kFrontRear;
    default:
      return V::kCount;
  }
}

void SoundTrack::WaitFor(std::int32_t ms, std::int32_t* carry) {
  wait_ = ms + *carry;
  if (wait_ < 1) {
    *carry = wait_;
    wait_ = 0;
  } else {
    *carry = 0;
  }
}

bool SoundTrack::ChangeWave(std::uint16_t bankNumber, std::uint16_t waveIndex) {
  Driver::Bank* bank = owner_ ? owner_->GetBank() : nullptr;
  auto usable = [bankNumber](Driver::Bank* b) {
    return b && b->GetBankNumber() == bankNumber && !(b->GetFlags() & Driver::Bank::kStream);
  };
  if (!usable(bank)) {
    bank = environment_ ? environment_->FindBankByNumber(bankNumber) : nullptr;
    if (!usable(bank)) return true;  // nothing to change to: skipped
  }
  if (voice_ && voice_->IsFinished()) voice_->Release();
  const std::uint8_t* wave = bank->GetWave(waveIndex);
  if (!wave || !voice_ ||
      !voice_->PrepareWave(wave, WaveRecordSize(bank, wave), owner_ && owner_->WantsReverbSend()))
    return false;
  PushVolume();
  PushPitch();
  values_.SetImmediate(V::kPan, values_.GetShaped(V::kPan));
  values_.SetImmediate(V::kFrontRear, values_.GetShaped(V::kFrontRear));
  return true;
}

SoundTrack::Step SoundTrack::Execute(std::uint16_t op, const std::uint8_t* o, std::int32_t at, bool skip,
                                     std::int32_t* carry) {
  switch (op) {
    case kEnd:
      pc_ = -1;
      if (owner_ && owner_->IsLooping() && owner_->GetKind() != kKindCycle &&
          owner_->GetKind() != kKindEngine)
        return Step::kStop;
      state_ = Ending;
      return Step::kStop;
    case kVolume:
    case kFader: {
      const V::Value value = op == kVolume ? V::kVolume : V::kFader;
      const float target = ReadLe<float>(o);
      const std::uint32_t time = ReadLe<std::uint32_t>(o + 4);
      if ((time & DynamicValue::kDurationMask) == 0) {
        values_.SetImmediate(value, target);
        PushVolume();
      } else if (target != values_.GetShaped(value)) {
        values_.SetTarget(value, target, time);
      }
      return Step::kGoOn;
    }
    case kPitch: {
      const float target = ReadLe<float>(o);
      const std::uint32_t time = ReadLe<std::uint32_t>(o + 4);
      if ((time & DynamicValue::kDurationMask) == 0) {
        values_.SetImmediate(V::kPitch, target);
        PushPitch();
      } else if (target != values_.GetShaped(V::kPitch)) {
        values_.SetTarget(V::kPitch, target, time);
      }
      return Step::kGoOn;
    }
    case kPan:
    case kFrontRearPan: {
      const V::Value value = op == kPan ? V::kPan : V::kFrontRear;
      const float target = ReadLe<float>(o);
      const std::uint32_t time = ReadLe<std::uint32_t>(o + 4);
      if ((time & DynamicValue::kDurationMask) == 0) {
        values_.SetImmediate(value, target);
        UpdatePan();
      } else {
        values_.SetTarget(value, target, time);
      }
      return Step::kGoOn;
    }
    case kWait: {
      WaitFor(ReadLe<std::int32_t>(o), carry);
      if (wait_ < 1) return Step::kGoOn;
      // A per-pass lengthening right behind the wait belongs to it.
      if (Fits(pc_, kOpcodeBytes + 4) && ReadLe<std::uint16_t>(program_ + pc_) == kWaitPerPass) {
        const std::int32_t next = pc_;
        pc_ += static_cast<std::int32_t>(InstructionSize(kWaitPerPass));
        Execute(kWaitPerPass, program_ + next + kOpcodeBytes, next, skip, carry);
      }
      return wait_ >= 1 ? Step::kStop : Step::kGoOn;
    }
    case kModulation: {
      const std::uint8_t target = o[0];
      const auto waveform = static_cast<std::int32_t>(o[1]);
      const float depth = ReadLe<float>(o + 4);
      const std::uint32_t period = ReadLe<std::uint32_t>(o + 8);
      const V::Value value = target == kTargetVolume  ? V::kVolume
                             : target == kTargetPitch ? V::kPitch
                             : target == kTargetPan   ? V::kPan
                                                      : V::kCount;
      if (value != V::kCount) {
        values_.SetOscillator(value, target, waveform, depth,
                              period ? 1.0f / static_cast<float>(period) : 0.0f);
        values_.SetEnabled(value, true);
      }
      return Step::kGoOn;
    }
    case kReleaseTime:
      if (voice_) voice_->SetReleaseTime(ReadLe<std::uint32_t>(o));
      return Step::kGoOn;
    case kKeyOn:
      if (skip)
        startDeferred_ = true;
      else
        KeyOn();
      return Step::kGoOn;
    case kRandomVolume:
      randomVolume_ = Draw(ReadLe<float>(o), ReadLe<float>(o + 4));
      RecomputeVolume();
      PushVolume();
      return Step::kGoOn;
    case kRandomPitch:
      randomPitch_ = Draw(ReadLe<float>(o), ReadLe<float>(o + 4));
      RecomputePitch();
      PushPitch();
      return Step::kGoOn;
    case kRandomPan:
      randomPan_ = Draw(ReadLe<float>(o), ReadLe<float>(o + 4));
      UpdatePan();
      return Step::kGoOn;
    case kKeyOff:
    case kKeyOffRelease:
      if (skip) {
        startDeferred_ = false;
        values_.Reset(V::kVolume, 1.0f);
        values_.Reset(V::kFader, 1.0f);
        values_.Reset(V::kPitch, 1.0f);
        values_.Reset(V::kPan, 0.0f);
        values_.Reset(V::kFrontRear, 0.0f);
        values_.SetScale(V::kPan, 0.0f);
        values_.SetScale(V::kFrontRear, 0.0f);
      } else if (voice_) {
        if (op == kKeyOff)
          voice_->StopAtEnd();
        else
          voice_->SoftStop();
      }
      return Step::kGoOn;
    case kLoopStart: {
      if (loopDepth_ >= 0 && (loops_[loopDepth_].flags & kLoopJumped)) {
        loops_[loopDepth_].flags &= ~kLoopJumped;
        return Step::kGoOn;
      }
      if (loopDepth_ + 1 >= kLoopNesting) {
        Refuse("Sound: command stream: loops nested more than three deep; track stopped\n");
        return Step::kStop;
      }
      const std::uint32_t minimum = ReadLe<std::uint32_t>(o);
      const std::uint32_t maximum = ReadLe<std::uint32_t>(o + 4);
      Loop& loop = loops_[++loopDepth_];
      loop.start = at;
      loop.passes = 0;
      loop.count = maximum > minimum ? minimum + Common::RandomUInt32() % (maximum - minimum + 1) : minimum;
      loop.flags = loop.count == 0 ? kLoopEndless : 0;
      return Step::kGoOn;
    }
    case kLoopEnd: {
      if (loopDepth_ < 0) {
        Refuse("Sound: command stream: loop end without a loop; track stopped\n");
        return Step::kStop;
      }
      Loop& loop = loops_[loopDepth_];
      ++loop.passes;
      if ((loop.flags & kLoopEndless) || loop.passes < loop.count) {
        pc_ = loop.start;
        loop.flags |= kLoopJumped;
      } else {
        --loopDepth_;
      }
      return Step::kGoOn;
    }
    case kChangeWave:
      if ((state_ == Free || state_ == Running || state_ == Playing || state_ == Positioned) &&
          ChangeWave(ReadLe<std::uint16_t>(o), ReadLe<std::uint16_t>(o + 2)))
        return Step::kGoOn;
      pc_ = at;  // tried again on the next update
      return Step::kStop;
    case kHalt:
      pc_ = -1;
      return Step::kStop;
    case kWaitPerPass:
      if (loopDepth_ >= 0) {
        const std::int64_t delta =
            std::int64_t{ReadLe<std::int32_t>(o)} * static_cast<std::int64_t>(loops_[loopDepth_].passes);
        wait_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(wait_ + delta, 0, INT32_MAX));
      }
      return Step::kGoOn;
    case kRandomVolumeFactor:
      volumeFactorA_ = DrawBetween(ReadLe<float>(o), ReadLe<float>(o + 4));
      RecomputeVolume();
      return Step::kGoOn;
    case kVolumeFactor:
      volumeFactorB_ = ReadLe<float>(o);
      RecomputeVolume();
      PushVolume();
      return Step::kGoOn;
    case kRandomVolumeValue:
      values_.SetImmediate(V::kVolume, DrawBetween(ReadLe<float>(o), ReadLe<float>(o + 4)));
      PushVolume();
      return Step::kGoOn;
    case kAddVolume: {
      float v = values_.GetValue(V::kVolume) + ReadLe<float>(o);
      if (v < 0.0f) v += 1.0f;
      if (v > 1.0f) v -= 1.0f;
      values_.SetImmediate(V::kVolume, v);
      PushVolume();
      return Step::kGoOn;
    }
    case kRandomPanValue:
      values_.SetImmediate(V::kPan, DrawBetween(ReadLe<float>(o), ReadLe<float>(o + 4)));
      UpdatePan();
      return Step::kGoOn;
    case kAddPan: {
      float v = values_.GetShaped(V::kPan) + ReadLe<float>(o);
      if (v < -1.0f) v += 2.0f;
      if (v > 1.0f) v -= 2.0f;
      values_.SetImmediate(V::kPan, v);
      UpdatePan();
      return Step::kGoOn;
    }
    case kModulationWave:
    case kModulationDepth:
    case kAddModulationDepth:
    case kModulationPeriod:
    case kAddModulationPeriod:
    case kModulationOff: {
      const V::Value value = Target(ReadLe<std::uint32_t>(o));
      if (value == V::kCount) {
        Refuse("Sound: command stream: modulation target outside 1-4; track stopped\n");
        return Step::kStop;
      }
      if (op == kModulationWave) {
        values_.SetWaveform(value, ReadLe<std::int32_t>(o + 4));
      } else if (op == kModulationDepth) {
        values_.SetDepth(value, ReadLe<float>(o + 4));
      } else if (op == kAddModulationDepth) {
        float d = values_.GetDepth(value) + ReadLe<float>(o + 4);
        if (d < 0.0f) d += 1.0f;
        if (d > 1.0f) d -= 1.0f;
        values_.SetDepth(value, d);
      } else if (op == kModulationPeriod) {
        const std::uint32_t period = ReadLe<std::uint32_t>(o + 4);
        values_.SetRate(value, period ? 1.0f / static_cast<float>(period) : 0.0f);
      } else if (op == kAddModulationPeriod) {
        const float rate = values_.GetRate(value);
        std::int64_t p = ReadLe<std::int32_t>(o + 4);
        if (rate > 0.0f) p += static_cast<std::int64_t>(1.0f / rate);
        if (p <= 0) p = 1;
        values_.SetRate(value, 1.0f / static_cast<float>(p));
      } else {
        values_.SetEnabled(value, false);
      }
      return Step::kGoOn;
    }
    case kRandomPitchFactor:
    case kRandomPitchFactorB:
      (op == kRandomPitchFactor ? pitchFactorA_ : pitchFactorB_) =
          DrawBetween(ReadLe<float>(o), ReadLe<float>(o + 4));
      RecomputePitch();
      PushPitch();
      return Step::kGoOn;
    case kScalePitchFactorB:
      pitchFactorB_ *= ReadLe<float>(o);
      RecomputePitch();
      PushPitch();
      return Step::kGoOn;
    case kRandomWait: {
      const std::uint32_t minimum = ReadLe<std::uint32_t>(o);
      const std::uint32_t maximum = ReadLe<std::uint32_t>(o + 4);
      std::uint32_t w = minimum;
      if (maximum > minimum)
        w = minimum +
            static_cast<std::uint32_t>(Common::RandomFloat() * static_cast<float>(maximum - minimum));
      WaitFor(static_cast<std::int32_t>(w), carry);
      return wait_ >= 1 ? Step::kStop : Step::kGoOn;
    }
    case kJumpIfPass: {
      if (loopDepth_ < 0) return Step::kGoOn;
      const std::uint32_t passes = loops_[loopDepth_].passes;
      const bool jump =
          (o[0] == kJumpOnFirstPass && passes == 0) || (o[0] == kJumpOnLaterPass && passes != 0);
      if (!jump) return Step::kGoOn;
      const std::int64_t target = std::int64_t{pc_} + ReadLe<std::int32_t>(o + 4);
      if (!Fits(target, kOpcodeBytes)) {
        Refuse("Sound: command stream: jump outside the program; track stopped\n");
        return Step::kStop;
      }
      pc_ = static_cast<std::int32_t>(target);
      return Step::kGoOn;
    }
    case kNop:
      return Step::kGoOn;
    default:
      pc_ = -1;
      if (voice_) voice_->SoftStop();
      state_ = Ending;
      return Step::kStop;
  }
}

void SoundTrack::Run(std::int32_t elapsed, bool skip) {
  if (pc_ < 0 || !program_) return;
  wait_ -= elapsed;
  if (wait_ >= 1) return;
  RunDue(skip);
}

void SoundTrack::RunDue(bool skip) {
  std::int32_t carry = wait_;
  wait_ = 0;
  for (std::int32_t budget = kInstructionBudget; budget > 0; --budget) {
    if (!Fits(pc_, kOpcodeBytes)) {
      Refuse("Sound: command stream: runs past the end of its image; track stopped\n");
      return;
    }
    const std::int32_t at = pc_;
    const auto op = ReadLe<std::uint16_t>(program_ + at);
    const std::size_t size = InstructionSize(op);
    if (size != 0 && !Fits(at, size)) {
      Refuse("Sound: command stream: operands past the end of its image; track stopped\n");
      return;
    }
    pc_ = at + static_cast<std::int32_t>(size != 0 ? size : kOpcodeBytes);
    if (Execute(op, program_ + at + kOpcodeBytes, at, skip, &carry) == Step::kStop) return;
    if (pc_ < 0) return;
  }
  Refuse("Sound: command stream: no wait within one update's instructions; track stopped\n");
}

void SoundTrack::Update(std::int32_t ms) {
  Tick(ms, nullptr);
}

void SoundTrack::UpdateTracks(SoundTrack* tracks, std::int32_t count, std::int32_t ms) {
  constexpr std::int32_t kBatch = 64;
  SoundTrack* left[kBatch];
  float phases[kBatch];
  float sines[kBatch];
  for (std::int32_t first = 0; first < count; first += kBatch) {
    const std::int32_t end = std::min(count, first + kBatch);
    std::int32_t n = 0;
    for (std::int32_t i = first; i < end; ++i) {
      bool pitchLeft = false;
      tracks[i].Tick(ms, &pitchLeft);
      if (pitchLeft) left[n++] = &tracks[i];
    }
    for (std::int32_t k = 0; k < n; ++k) phases[k] = left[k]->values_.GetPhase(V::kPitch);
    DynamicModulateValue::SineWaveforms(phases, sines, static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
      // GetPitch with the sine worked out above.
      const TrackValues& values = left[k]->values_;
      const float value = values.GetScaled(V::kPitch) * (1.0f + values.GetDepth(V::kPitch) * sines[k]);
      left[k]->voice_->SetFrequencyRatio(value * left[k]->pitchProduct_);
    }
  }
}

// Inlined into both callers: the array tick runs it for every track, and its
// call with the saves it needed cost a sixth of a tick.
[[gnu::always_inline]] inline void SoundTrack::Tick(std::int32_t ms, bool* pitchLeft) {
  if (paused_) return;
  if (state_ != Running && state_ != Playing && state_ != Ending) return;
  if (voice_) voice_->Update(ms);
  if (state_ == Ending) {
    if (!voice_ || voice_->IsFinished()) {
      state_ = Finished;
      ClearProgram();
      if (!owner_) Reinitialise();
      return;
    }
  }
  if (startDeferred_) {
    KeyOn();
    startDeferred_ = false;
  }
  // Run without its call while the track waits, as on most ticks.
  if (pc_ >= 0 && program_) {
    wait_ -= ms;
    if (wait_ < 1) RunDue(false);
  }
  const std::uint32_t changing = values_.Changing();
  if (changing == 0) return;
  // The volume and the fader move together when either does.
  constexpr std::uint32_t kVolumes = V::Bit(V::kVolume) | V::Bit(V::kFader);
  constexpr std::uint32_t kPans = V::Bit(V::kPan) | V::Bit(V::kFrontRear);
  const std::uint32_t advancing = (changing & kVolumes) ? changing | kVolumes : changing;
  // The pan's push comes before the front-rear pan's advance and reads its
  // value of before.
  const bool bothPans = (changing & kPans) == kPans;
  const float frontRearBefore =
      bothPans ? values_.GetShaped(V::kFrontRear) + values_.GetScale(V::kFrontRear) : 0.0f;
  values_.Advance(advancing, ms);
  if (changing & kVolumes) {
    PushVolume();
    if (state_ == Ending && values_.GetValue(V::kVolume) <= 0.0f && voice_) voice_->SoftStop();
  }
  if (changing & V::Bit(V::kPitch)) {
    // Only the sine is left: it draws nothing (a random waveform's draws
    // keep their order among the tracks). And only when no pan push follows,
    // so that the voice hears its track's calls in the same order.
    if (pitchLeft && voice_ && values_.IsEnabled(V::kPitch) &&
        values_.GetWaveform(V::kPitch) == DynamicModulateValue::kSine && !(changing & kPans))
      *pitchLeft = true;
    else
      PushPitch();
  }
  if (changing & V::Bit(V::kPan)) {
    if (bothPans)
      PushPan(frontRearBefore);
    else
      UpdatePan();
  }
  if (changing & V::Bit(V::kFrontRear)) UpdatePan();
}

void SoundTrack::Stop(std::int32_t fadeMs) {
  paused_ = false;
  switch (state_) {
    case Finished:
      return;
    case Free:
    case Failed:
    case Reserved:
      state_ = Finished;
      return;
    case Positioned:
      startDeferred_ = false;
      state_ = Finished;
      ClearProgram();
      if (!owner_) Reinitialise();
      return;
    case Running:
      if (voice_) voice_->SoftStop();
      pc_ = -1;
      state_ = Ending;
      return;
    case Playing:
    case Ending:
      if (fadeMs != 0 && values_.GetValue(V::kVolume) != 0.0f)
        values_.SetTarget(V::kVolume, 0.0f, static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask);
      else if (voice_)
        voice_->SoftStop();
      state_ = Ending;
      pc_ = -1;
      return;
  }
}

bool SoundTrack::Seek(std::int32_t ms, bool apply) {
  if (!program_) {
    state_ = Failed;
    pc_ = -1;
    return false;
  }
  if (state_ == Failed) return false;
  auto fail = [this] {
    state_ = Failed;
    pc_ = -1;
    return false;
  };
  state_ = Positioned;
  pc_ = 0;
  wait_ = 0;
  double played = 0.0;
  for (std::int32_t steps = 0; ms > 0; ++steps) {
    if (steps >= kSeekStepBudget) return fail();
    if (pc_ < 0) {
      if (owner_ && owner_->IsLooping()) {
        played += ms;
        break;
      }
      return fail();
    }
    Run(0, true);
    if (state_ == Ending && pc_ < 0 && !(owner_ && owner_->IsLooping())) return fail();
    const std::int32_t w = wait_;
    if (w == 0) continue;
    if (startDeferred_) {
      const std::int32_t span = std::min(ms, w);
      for (std::int32_t i = 0; i < span; ++i) {
        values_.Step(V::kVolume, 1);
        if (state_ == Ending && values_.GetValue(V::kVolume) == 0.0f) return fail();
        values_.Step(V::kFader, 1);
        values_.Step(V::kPitch, 1);
        values_.Step(V::kPan, 1);
        values_.Step(V::kFrontRear, 1);
        played += values_.GetValue(V::kPitch);
      }
    } else {
      played = 0.0;
    }
    if (ms < w) {
      wait_ = w - ms;
      break;
    }
    ms -= w;
    wait_ = 0;
  }
  if (apply && played > 0.0 && voice_ && !voice_->Seek(static_cast<std::int32_t>(played))) return fail();
  PushVolume();
  PushPitch();
  UpdatePan();
  return true;
}

void SoundTrack::Pause() {
  paused_ = true;
  for (const V::Value value : {V::kVolume, V::kPitch, V::kPan, V::kFrontRear, V::kFader}) values_.Hold(value);
  if (voice_) voice_->Pause();
}

void SoundTrack::Resume() {
  paused_ = false;
  for (const V::Value value : {V::kVolume, V::kPitch, V::kPan, V::kFrontRear, V::kFader})
    values_.Release(value);
  if (voice_) voice_->Resume();
}

void SoundTrack::Reset() {
  ClearProgram();
  startDeferred_ = false;
  paused_ = false;
  if (voice_) voice_->Release();
  state_ = Free;
}

void SoundTrack::Detach() {
  Stop(0);
  owner_ = nullptr;
  slot_ = -1;
  ClearProgram();
  Reinitialise();
}

void SoundTrack::Release() {
  Stop(0);
  if (voice_) voice_->HardStop();
  Detach();
}

void SoundTrack::Reinitialise() {
  if (state_ != Free && state_ != Finished && state_ != Failed) return;
  ClearProgram();
  if (voice_) voice_->Release();
  state_ = Free;
  values_.Reset(V::kVolume, 1.0f);
  values_.Reset(V::kFader, 1.0f);
  values_.Reset(V::kPitch, 1.0f);
  values_.Reset(V::kPan, 0.0f);
  values_.Reset(V::kFrontRear, 0.0f);
  ClearPanScales();
  position_[0] = position_[1] = position_[2] = 0.0f;
  randomVolume_ = randomPitch_ = trackVolume_ = trackPitch_ = 1.0f;
  volumeFactorA_ = volumeFactorB_ = pitchFactorA_ = pitchFactorB_ = 1.0f;
  volumeProduct_ = pitchProduct_ = 1.0f;
  panOffset_ = randomPan_ = thirdPan_ = 0.0f;
  panRecord_ = Driver::XA2::PanRecord{};
  startDeferred_ = false;
  paused_ = false;
}

void SoundTrack::SetVolumeScale(float scale) {
  values_.SetScale(V::kVolume, std::isnan(scale) ? 1.0f : scale);
}

void SoundTrack::SetTrackVolume(float volume) {
  trackVolume_ = volume;
  RecomputeVolume();
  values_.SetScale(V::kVolume, values_.GetScale(V::kVolume));
}

void SoundTrack::SetTrackPitch(float pitch) {
  trackPitch_ = pitch;
  RecomputePitch();
  values_.SetScale(V::kPitch, values_.GetScale(V::kPitch));
}

void SoundTrack::SetPanPosition(float panOffset, float third, const Driver::XA2::PanRecord& record) {
  if (state_ == Finished || state_ == Failed) return;
  panOffset_ = panOffset;
  thirdPan_ = third;
  panRecord_ = record;
  UpdatePan();
}

void SoundTrack::SetPanNow(float pan) {
  values_.SetImmediate(V::kPan, pan);
  UpdatePan();
}

void SoundTrack::SetPosition(const float* position) {
  std::copy(position, position + 4, position_);
}

void SoundTrack::SetOutputLevels(const float* levels) {
  if (voice_) voice_->SetMonoLevels(levels);
}

void SoundTrack::SetFilter(float frequency) {
  if (voice_) voice_->SetFilter(frequency);
}

float SoundTrack::GetDuration() const {
  if (!program_) return 0.0f;
  std::uint64_t total = 0;
  std::size_t at = 0;
  for (std::int32_t budget = kInstructionBudget; budget > 0; --budget) {
    if (!Fits(static_cast<std::int64_t>(at), kOpcodeBytes)) return 0.0f;
    const auto op = ReadLe<std::uint16_t>(program_ + at);
    if (op == kEnd || op == kHalt) return static_cast<float>(total) / 1000.0f;
    const bool known = op <= kRandomPan || op == kKeyOff || op == kChangeWave;
    if (!known || !Fits(static_cast<std::int64_t>(at), InstructionSize(op))) return 0.0f;
    if (op == kWait) total += ReadLe<std::uint32_t>(program_ + at + kOpcodeBytes);
    at += InstructionSize(op);
  }
  return 0.0f;
}

bool SoundTrack::IsMusic() const {
  return owner_ && owner_->IsMusic();
}

std::int32_t SoundTrack::GetBusNumber() const {
  return owner_ ? owner_->GetBusNumber() : 0;
}

float SoundTrack::ApplyVolumeCurve(float volume, bool music) const {
  return environment_ ? environment_->ApplyVolumeCurve(volume, music) : volume;
}

bool SoundTrack::ComputeLevels(float pan, float frontRear, float third, const Driver::XA2::PanRecord& record,
                               float* levels) const {
  return environment_ && environment_->ComputeLevels(pan, frontRear, third, record, levels);
}

}  // namespace YORB::Ulka::Engine::Sd::Container
