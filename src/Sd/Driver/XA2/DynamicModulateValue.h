#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Base/DynamicValue.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// A time-varying value with a low-frequency oscillator on top: while enabled
// with a waveform, the value is the base value times 1 + depth × the
// waveform at the current phase, and the phase moves by rate (cycles per
// millisecond) as time passes.
class DynamicModulateValue final : public DynamicValue {
 public:
  static constexpr std::uint8_t kNoTarget = 255;
  enum Waveform : std::int32_t { kNone = 0, kSine, kPulse, kTriangle, kSaw, kRandom };

  explicit DynamicModulateValue(float value = 0.0f) : DynamicValue(value) { ResetOscillator(); }

  void Reset(float value) override;
  // The base's advance; the phase moves on and wraps to 0 when it reaches 1.
  void Advance(std::int32_t ms) override {
    DynamicValue::Advance(ms);
    if (waveform_ == kNone) return;
    phase_ += rate_ * static_cast<float>(ms);
    if (phase_ >= 1.0f) phase_ = 0.0f;
  }
  bool IsChanging() const override { return DynamicValue::IsChanging() || waveform_ != kNone; }
  float GetValue() const override {
    const float value = DynamicValue::GetValue();
    if (!enabled_ || waveform_ == kNone) return value;
    return value * (1.0f + depth_ * Waveform(phase_, waveform_));
  }
  // The base's step; the phase moves on keeping its excess past 1.
  void Step(std::int32_t ms) override;

  // The waveform of a kind at x in [0, 1); a random kind draws a fresh number
  // in [0, 1) from the thread's generator; an unknown kind is 0.
  static float Waveform(float x, std::int32_t kind);
  // The sine waveform of many phases at once (out[i] = Waveform(x[i],
  // kSine), bit for bit), in one loop the compiler can run four at a time.
  static void SineWaveforms(const float* x, float* out, std::size_t count);

  void SetOscillator(std::uint8_t target, std::int32_t waveform, float depth, float rate) {
    target_ = target;
    waveform_ = waveform;
    depth_ = depth;
    rate_ = rate;
  }
  void SetPhase(float phase) { phase_ = phase; }
  void SetWaveform(std::int32_t waveform) { waveform_ = waveform; }
  void SetDepth(float depth) { depth_ = depth; }
  void SetRate(float rate) { rate_ = rate; }
  float GetDepth() const { return depth_; }
  float GetRate() const { return rate_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  std::uint8_t GetOscillatorTarget() const { return target_; }
  std::int32_t GetWaveform() const { return waveform_; }
  float GetPhase() const { return phase_; }
  bool IsEnabled() const { return enabled_; }

 private:
  void ResetOscillator();

  std::uint8_t target_ = kNoTarget;
  std::int32_t waveform_ = kNone;
  float depth_ = 0.0f;
  float rate_ = 0.0f;
  float phase_ = 0.0f;
  bool enabled_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
