#include "src/Dramo/Controller/BaseInstance.h"

#include <cmath>

#include "src/Dramo/Controller/PhysicsInstance.h"

namespace YORB::Ulka::Engine::Dramo::Controller::Misc {

namespace {
// How far past a whole number of steps a span may reach without another step.
constexpr float kStepSlack = 0.95f;
constexpr float kShortestAdvance = 1e-5f;
}  // namespace

void BaseInstance::StartFade(std::uint8_t stateBit, bool towardsOne, float time, std::int32_t curve) {
  if (towardsOne) {
    state_ |= stateBit;
    control_ |= kTowardsOne;
  } else {
    state_ &= static_cast<std::uint8_t>(~stateBit);
    control_ &= static_cast<std::uint8_t>(~kTowardsOne);
  }
  curve_ = curve;
  duration_ = time;
  if (!(time > 0.0f)) {
    coefficient_ = 0.0f;
    curve_ = kCurveNone;
    weight_ = towardsOne ? 1.0f : 0.0f;
    return;
  }
  const float w = weight_;
  const float k = 1.0f / (time * time);
  // Each curve continues from the current weight: elapsed is where the
  // curve already has that weight.
  switch (curve) {
    case kCurveLinear:
      coefficient_ = towardsOne ? 1.0f / time : -(1.0f / time);
      elapsed_ = towardsOne ? w * time : (1.0f - w) * time;
      break;
    case kCurveFastStart:
      coefficient_ = -k;
      elapsed_ = towardsOne ? time - std::sqrt((1.0f - w) / k) : std::sqrt((1.0f - w) / k);
      break;
    case kCurveSlowStart:
      coefficient_ = k;
      elapsed_ = towardsOne ? std::sqrt(w / k) : time - std::sqrt(w / k);
      break;
    default:
      weight_ = 1.0f;
      break;
  }
}

void BaseInstance::AdvanceWeight() {
  if (curve_ == kCurveNone) return;
  const float t = elapsed_, T = duration_, c = coefficient_;
  const bool in = (control_ & kTowardsOne) != 0;
  switch (curve_) {
    case kCurveLinear:
      weight_ = in ? c * t : c * t + 1.0f;
      break;
    case kCurveFastStart:
      weight_ = in ? (t - T) * (t - T) * c + 1.0f : c * t * t + 1.0f;
      break;
    case kCurveSlowStart:
      weight_ = in ? c * t * t : (t - T) * (t - T) * c;
      break;
    default:
      break;
  }
  if (t >= T) {
    elapsed_ = T;
    curve_ = kCurveNone;
    weight_ = in ? 1.0f : 0.0f;
  }
}

void BaseInstance::Step(float dt) {
  if (!IsPaused()) elapsed_ += (owner_ != nullptr ? owner_->GetTimeScale() : 1.0f) * dt;
  AdvanceWeight();
}

void BaseInstance::AdvanceFixed(float seconds, float step) {
  if (seconds < kShortestAdvance || !(step > 0.0f)) return;
  const auto steps = static_cast<std::int32_t>((kStepSlack * step + seconds) / step);
  for (std::int32_t i = 0; i < steps; ++i) Step(step);
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Misc
