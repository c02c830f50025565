#pragma once

#include <bit>
#include <climits>
#include <cstdint>

#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

namespace YORB::Ulka::Engine::Sd::Container {

// The five timed values of a track (volume, fader, pitch, pan, front-rear
// pan) kept side by side: every field is an array over the values, and the
// states the timer tick tests (ramping, oscillating, changed, held,
// oscillator on) are bit words with one bit per value, so that the tick's
// change tests for all of them are a few operations on words and its
// advance visits only the values that move.
// Per value, every operation is DynamicModulateValue's, bit for bit (the
// track's tests compare the two): a value glides to a target over a time
// along one of four curves, has an outside scale and an oscillator on top.
class TrackValues {
 public:
  enum Value : std::int32_t { kVolume = 0, kFader, kPitch, kPan, kFrontRear, kCount };
  using Modulated = Driver::XA2::DynamicModulateValue;
  static constexpr std::int32_t kLanes = kCount;
  static constexpr std::uint32_t Bit(Value value) { return 1u << value; }

  TrackValues();

  void Reset(Value v, float value);
  void SetImmediate(Value v, float value);
  void SetTarget(Value v, float value, std::uint32_t timeWord);
  void SetScale(Value v, float factor);
  float GetScale(Value v) const { return scale_[v]; }
  void Hold(Value v) { held_ |= Bit(v); }
  void Release(Value v) { held_ &= ~Bit(v); }
  // The value on its curve, without scale or oscillator.
  float GetShaped(Value v) const {
    if (!(curved_ & Bit(v))) return current_[v];
    return DynamicValue::Curved(curve_[v], start_[v], target_[v], current_[v], total_[v], remaining_[v]);
  }
  // The shaped value times the scale, without the oscillator.
  float GetScaled(Value v) const { return GetShaped(v) * scale_[v]; }
  // With the oscillator (a random waveform draws a number).
  float GetValue(Value v) const {
    const float value = GetScaled(v);
    if (!(enabled_ & oscillating_ & Bit(v))) return value;
    return value * (1.0f + depth_[v] * Modulated::Waveform(phase_[v], waveform_[v]));
  }
  bool IsChanging(Value v) const { return (Changing() & Bit(v)) != 0; }
  // The seek's step of one value: the ramp, then the phase keeping its
  // excess past 1.
  void Step(Value v, std::int32_t ms);

  // The values changing now, one bit per value (Bit): a ramp running or a
  // scale set since the last advance, unless held, or an oscillator.
  std::uint32_t Changing() const { return ((ramping_ | changed_) & ~held_) | oscillating_; }
  // Advance of every value whose bit is set: the ramp moves on by ms (or
  // lands on its target) and the phase by rate × ms (wrapping to 0 at 1).
  void Advance(std::uint32_t values, std::int32_t ms);

  void SetOscillator(Value v, std::uint8_t target, std::int32_t waveform, float depth, float rate) {
    oscillatorTarget_[v] = target;
    SetWaveform(v, waveform);
    depth_[v] = depth;
    rate_[v] = rate;
  }
  void SetWaveform(Value v, std::int32_t waveform) {
    waveform_[v] = waveform;
    oscillating_ = waveform != Modulated::kNone ? oscillating_ | Bit(v) : oscillating_ & ~Bit(v);
  }
  void SetDepth(Value v, float depth) { depth_[v] = depth; }
  void SetRate(Value v, float rate) { rate_[v] = rate; }
  void SetEnabled(Value v, bool enabled) { enabled_ = enabled ? enabled_ | Bit(v) : enabled_ & ~Bit(v); }
  float GetDepth(Value v) const { return depth_[v]; }
  float GetRate(Value v) const { return rate_[v]; }
  float GetPhase(Value v) const { return phase_[v]; }
  std::int32_t GetWaveform(Value v) const { return waveform_[v]; }
  bool IsEnabled(Value v) const { return (enabled_ & Bit(v)) != 0; }
  std::uint8_t GetOscillatorTarget(Value v) const { return oscillatorTarget_[v]; }
  float GetCurrent(Value v) const { return current_[v]; }
  float GetTarget(Value v) const { return target_[v]; }
  std::int32_t GetRemaining(Value v) const { return remaining_[v]; }
  std::uint8_t GetCurve(Value v) const { return curve_[v]; }

 private:
  void SetRemaining(Value v, std::int32_t remaining) {
    remaining_[v] = remaining;
    ramping_ = remaining > 0 ? ramping_ | Bit(v) : ramping_ & ~Bit(v);
  }

  void SetCurve(Value v, std::uint8_t curve, std::int32_t total) {
    curve_[v] = curve;
    total_[v] = total;
    const bool curved = curve != DynamicValue::kLinearCurve && total > 0;
    curved_ = curved ? curved_ | Bit(v) : curved_ & ~Bit(v);
  }

  // What a tick reads first, then the rest: a track's tick touches few
  // cache lines.
  // One bit per value: remaining_ > 0; waveform_ not kNone; a scale set
  // since the last advance; held; oscillator on; read on a curve (not
  // linear, with a duration).
  std::uint32_t ramping_ = 0;
  std::uint32_t oscillating_ = 0;
  std::uint32_t changed_ = 0;
  std::uint32_t held_ = 0;
  std::uint32_t enabled_ = 0;
  std::uint32_t curved_ = 0;
  std::int32_t remaining_[kLanes];
  float current_[kLanes];
  float step_[kLanes];
  float phase_[kLanes];
  float rate_[kLanes];
  float depth_[kLanes];
  float scale_[kLanes];
  std::int32_t waveform_[kLanes];
  float target_[kLanes];
  float start_[kLanes];
  std::int32_t total_[kLanes];
  std::uint8_t curve_[kLanes];
  std::uint8_t oscillatorTarget_[kLanes];
};

// Inline: the timer tick calls it for nearly every track, usually for one or
// two values, where the call cost as much as the advance.
inline void TrackValues::Advance(std::uint32_t values, std::int32_t ms) {
  changed_ &= ~values;
  // Only the values that move are visited: usually one or two of five.
  const auto elapsed = static_cast<float>(ms);
  for (std::uint32_t ramps = values & ramping_; ramps != 0; ramps &= ramps - 1) {
    const auto lane = static_cast<Value>(std::countr_zero(ramps));
    const std::int64_t left = std::int64_t{remaining_[lane]} - ms;
    if (left > 0) {
      remaining_[lane] = left > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(left);
      current_[lane] += step_[lane] * elapsed;
    } else {
      SetRemaining(lane, 0);
      current_[lane] = target_[lane];
    }
  }
  for (std::uint32_t waves = values & oscillating_; waves != 0; waves &= waves - 1) {
    const auto lane = std::countr_zero(waves);
    phase_[lane] += rate_[lane] * elapsed;
    if (phase_[lane] >= 1.0f) phase_[lane] = 0.0f;
  }
}

}  // namespace YORB::Ulka::Engine::Sd::Container
