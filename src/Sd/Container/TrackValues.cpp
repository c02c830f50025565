#include "src/Sd/Container/TrackValues.h"

#include <cmath>

namespace YORB::Ulka::Engine::Sd::Container {

TrackValues::TrackValues() {
  for (std::int32_t lane = 0; lane < kLanes; ++lane) {
    current_[lane] = target_[lane] = step_[lane] = start_[lane] = 0.0f;
    scale_[lane] = 1.0f;
    depth_[lane] = rate_[lane] = phase_[lane] = 0.0f;
    remaining_[lane] = total_[lane] = 0;
    waveform_[lane] = Modulated::kNone;
    curve_[lane] = DynamicValue::kLinearCurve;
    oscillatorTarget_[lane] = Modulated::kNoTarget;
  }
}

void TrackValues::Reset(Value v, float value) {
  current_[v] = value;
  target_[v] = value;
  step_[v] = 0.0f;
  SetRemaining(v, 0);
  SetCurve(v, DynamicValue::kLinearCurve, 0);
  start_[v] = 0.0f;
  scale_[v] = 1.0f;
  changed_ &= ~Bit(v);
  held_ &= ~Bit(v);
  oscillatorTarget_[v] = Modulated::kNoTarget;
  SetWaveform(v, Modulated::kNone);
  depth_[v] = 0.0f;
  rate_[v] = 0.0f;
  phase_[v] = 0.0f;
  SetEnabled(v, false);
}

void TrackValues::SetImmediate(Value v, float value) {
  SetRemaining(v, 0);
  current_[v] = value;
  target_[v] = value;
}

void TrackValues::SetTarget(Value v, float value, std::uint32_t timeWord) {
  const auto duration = static_cast<std::int32_t>(timeWord & DynamicValue::kDurationMask);
  // A curve with no duration would divide by zero: it is an immediate set.
  if (duration == 0) {
    current_[v] = value;
    target_[v] = value;
    SetRemaining(v, 0);
    return;
  }
  target_[v] = value;
  start_[v] = current_[v];
  SetRemaining(v, duration);
  SetCurve(v, static_cast<std::uint8_t>(timeWord >> DynamicValue::kCurveShift), duration);
  step_[v] = (value - current_[v]) / static_cast<float>(duration);
}

void TrackValues::SetScale(Value v, float factor) {
  scale_[v] = factor;
  changed_ |= Bit(v);
}

void TrackValues::Step(Value v, std::int32_t ms) {
  const auto elapsed = static_cast<std::uint32_t>(ms);
  if (remaining_[v] > 0) {
    // Past the remaining time the ramp ends on the target.
    if (elapsed >= static_cast<std::uint32_t>(remaining_[v])) {
      SetRemaining(v, 0);
      current_[v] = target_[v];
    } else {
      SetRemaining(v, remaining_[v] - static_cast<std::int32_t>(elapsed));
      current_[v] += step_[v] * static_cast<float>(elapsed);
    }
  }
  if (waveform_[v] == Modulated::kNone) return;
  const float moved = phase_[v] + rate_[v] * static_cast<float>(ms);
  phase_[v] = moved - std::floor(moved);
}

}  // namespace YORB::Ulka::Engine::Sd::Container
