#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

#include <cmath>
#include <numbers>

#include "src/Common/Random.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr float kHalf = 0.5f;
constexpr float kQuarter = 0.25f;
constexpr float kThreeQuarters = 0.75f;

}  // namespace

void DynamicModulateValue::ResetOscillator() {
  target_ = kNoTarget;
  waveform_ = kNone;
  depth_ = 0.0f;
  rate_ = 0.0f;
  phase_ = 0.0f;
  enabled_ = false;
}

void DynamicModulateValue::Reset(float value) {
  DynamicValue::Reset(value);
  ResetOscillator();
}

void DynamicModulateValue::Advance(std::int32_t ms) {
  DynamicValue::Advance(ms);
  if (waveform_ == kNone) return;
  phase_ += rate_ * static_cast<float>(ms);
  if (phase_ >= 1.0f) phase_ = 0.0f;
}

bool DynamicModulateValue::IsChanging() const {
  return DynamicValue::IsChanging() || waveform_ != kNone;
}

float DynamicModulateValue::GetValue() const {
  const float value = DynamicValue::GetValue();
  if (!enabled_ || waveform_ == kNone) return value;
  return value * (1.0f + depth_ * Waveform(phase_, waveform_));
}

void DynamicModulateValue::Step(std::int32_t ms) {
  DynamicValue::Step(ms);
  if (waveform_ == kNone) return;
  const float moved = phase_ + rate_ * static_cast<float>(ms);
  phase_ = moved - std::floor(moved);
}

float DynamicModulateValue::Waveform(float x, std::int32_t kind) {
  switch (kind) {
    case kSine: {
      const float angle = static_cast<float>(2.0 * std::numbers::pi * static_cast<double>(x));
      return static_cast<float>(std::sin(angle));
    }
    case kPulse:
      return x < kHalf ? 1.0f : -1.0f;
    case kTriangle:
      if (x < kQuarter) return 4.0f * x;
      if (x < kThreeQuarters) return 1.0f - 4.0f * (x - kQuarter);
      return 4.0f * (x - kThreeQuarters) - 1.0f;
    case kSaw:
      return x < kHalf ? 2.0f * x : 2.0f * x - 2.0f;
    case kRandom:
      return Common::RandomFloat();
    default:
      return 0.0f;
  }
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
