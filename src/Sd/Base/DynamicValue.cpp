#include "src/Sd/Base/DynamicValue.h"

#include <cmath>
#include <cstdint>

namespace YORB::Ulka::Engine::Sd {

namespace {

enum Curve : std::uint8_t { kLinear = 0, kRiseA = 1, kFallC = 2, kRiseB = 3, kFallD = 4 };

float Cube(float x) {
  return x * x * x;
}

}  // namespace

void DynamicValue::Reset(float value) {
  current_ = value;
  target_ = value;
  step_ = 0.0f;
  remaining_ = 0;
  total_ = 0;
  start_ = 0.0f;
  scale_ = 1.0f;
  changed_ = 0;
  curve_ = kLinear;
  secondChanged_ = 0;
  hold_ = 0;
}

void DynamicValue::SetImmediate(float value) {
  remaining_ = 0;
  current_ = value;
  target_ = value;
}

std::int32_t DynamicValue::SetTarget(float value, std::uint32_t timeWord) {
  const auto duration = static_cast<std::int32_t>(timeWord & kDurationMask);
  // A curve with no duration would divide by zero: it is an immediate set.
  if (duration == 0) {
    current_ = value;
    target_ = value;
    remaining_ = 0;
    return 0;
  }
  curve_ = static_cast<std::uint8_t>(timeWord >> kCurveShift);
  target_ = value;
  start_ = current_;
  remaining_ = duration;
  total_ = duration;
  step_ = (value - current_) / static_cast<float>(duration);
  return duration;
}

void DynamicValue::RampStep(std::uint32_t ms) {
  if (remaining_ <= 0) return;
  // Past the remaining time the ramp ends on the target.
  if (ms >= static_cast<std::uint32_t>(remaining_)) {
    remaining_ = 0;
    current_ = target_;
    return;
  }
  remaining_ -= static_cast<std::int32_t>(ms);
  current_ += step_ * static_cast<float>(ms);
}

void DynamicValue::Step(std::int32_t ms) {
  RampStep(static_cast<std::uint32_t>(ms));
}

float DynamicValue::GetCurved() const {
  return Curved(curve_, start_, target_, current_, total_, remaining_);
}

float DynamicValue::Curved(std::uint8_t curve, float start, float target, float current, std::int32_t total,
                           std::int32_t remaining) {
  const float t = static_cast<float>(total - remaining) / static_cast<float>(total);
  const float c = std::fabs(target - start);
  switch (curve) {
    case kRiseA: {
      const float a = 1.0f - Cube(1.0f - t * t);
      return start + c * a;
    }
    case kFallC: {
      const float u = 1.0f - t;
      const float cc = 1.0f - Cube(1.0f - u * u);
      return target + c * cc;
    }
    case kRiseB: {
      const float u = 1.0f - t;
      const float b = Cube(1.0f - u * u);
      return start + c * b;
    }
    case kFallD: {
      const float d = Cube(1.0f - t * t);
      return target + c * d;
    }
    default:
      return current;
  }
}

void DynamicValue::SetScale(float factor) {
  scale_ = factor;
  changed_ = 1;
}

}  // namespace YORB::Ulka::Engine::Sd
