#pragma once

#include <cstdint>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd {

// A value that jumps or glides to a target over a time in milliseconds, read
// through one of four shaped curves and an outside scale. Time words carry
// the duration in their low 28 bits and the curve in the top 4.
class DynamicValue : public SdMemoryAllocator {
 public:
  static constexpr std::uint32_t kDurationMask = 0x0FFFFFFFu;
  static constexpr std::uint32_t kCurveShift = 28;
  static constexpr std::uint8_t kLinearCurve = 0;

  explicit DynamicValue(float value = 0.0f) { Reset(value); }
  virtual ~DynamicValue() = default;

  virtual void Reset(float value);
  // Advance, IsChanging and GetValue run for every track on every timer
  // tick: they are defined here so that calls on a known value inline.
  virtual void Advance(std::int32_t ms);
  virtual bool IsChanging() const {
    if (hold_) return false;
    return remaining_ > 0 || changed_ || secondChanged_;
  }
  virtual float GetValue() const { return GetShaped() * scale_; }
  virtual void Step(std::int32_t ms);
  virtual void Release() { hold_ = 0; }

  void SetImmediate(float value);
  // Starts a ramp; the duration in ms (0 for an immediate set).
  std::int32_t SetTarget(float value, std::uint32_t timeWord);
  float GetShaped() const {
    if (curve_ == kLinearCurve || total_ <= 0) return current_;
    return GetCurved();
  }
  void SetScale(float factor);
  // A curve's value for a ramp from start to target of total ms with
  // remaining ms left (current: the linear value, for an unknown curve).
  static float Curved(std::uint8_t curve, float start, float target, float current, std::int32_t total,
                      std::int32_t remaining);
  void Hold() { hold_ = 1; }

  float GetCurrent() const { return current_; }
  float GetTarget() const { return target_; }
  std::int32_t GetRemaining() const { return remaining_; }
  std::uint8_t GetCurve() const { return curve_; }
  float GetScale() const { return scale_; }

 protected:
  void RampStep(std::uint32_t ms);
  // The value on one of the four curves.
  float GetCurved() const;

  float current_ = 0.0f;
  float target_ = 0.0f;
  float step_ = 0.0f;
  std::int32_t remaining_ = 0;
  std::int32_t total_ = 0;
  float start_ = 0.0f;
  float scale_ = 1.0f;
  std::uint8_t changed_ = 0;
  std::uint8_t curve_ = 0;
  std::uint8_t secondChanged_ = 0;
  std::uint8_t hold_ = 0;
};

inline void DynamicValue::Advance(std::int32_t ms) {
  changed_ = 0;
  secondChanged_ = 0;
  if (remaining_ <= 0) return;
  const std::int64_t left = std::int64_t{remaining_} - ms;
  if (left > 0) {
    remaining_ = left > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(left);
    current_ += step_ * static_cast<float>(ms);
  } else {
    remaining_ = 0;
    current_ = target_;
  }
}

}  // namespace YORB::Ulka::Engine::Sd
