#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

#include <cmath>
#include <numbers>

#include "src/Common/Random.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr float kHalf = 0.5f;
constexpr float kQuarter = 0.25f;
constexpr float kThreeQuarters = 0.75f;

// The odd Taylor polynomial to degree 11 of sin(2 pi y) on the folded turn
// y in [-1/4, 1/4], where it errs by under 1e-7.
float FoldedSine(float y) {
  const float z = static_cast<float>(2.0 * std::numbers::pi) * y;
  const float z2 = z * z;
  constexpr float c3 = -1.0f / 6.0f;
  constexpr float c5 = 1.0f / 120.0f;
  constexpr float c7 = -1.0f / 5040.0f;
  constexpr float c9 = 1.0f / 362880.0f;
  constexpr float c11 = -1.0f / 39916800.0f;
  return z * (1.0f + z2 * (c3 + z2 * (c5 + z2 * (c7 + z2 * (c9 + z2 * c11)))));
}

// sin(2 pi x) without the library's general range reduction (a quarter of
// a tick's time went there): x is folded into a quarter turn either side of 0.
float SineOfTurn(float x) {
  float y = x - std::floor(x + kHalf);  // [-1/2, 1/2)
  if (y > kQuarter) y = kHalf - y;
  if (y < -kQuarter) y = -kHalf - y;
  return FoldedSine(y);
}

// std::floor without its library call (the base instruction set has no
// rounding instruction) and without branches: every float of magnitude 2^23
// or more is whole (or NaN, or infinite) and is its own floor. Only -0 comes
// out as +0, which SineOfTurn never floors (x + 1/2 is never -0).
float BranchFreeFloor(float t) {
  constexpr float kWhole = 8388608.0f;  // 2^23
  const bool small = std::fabs(t) < kWhole;
  const float inRange = small ? t : 0.0f;
  const auto truncated = static_cast<float>(static_cast<std::int32_t>(inRange));
  const float floored = truncated > inRange ? truncated - 1.0f : truncated;
  return small ? floored : t;
}

}  // namespace

void DynamicModulateValue::SineWaveforms(const float* x, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // SineOfTurn with selects for its branches.
    float y = x[i] - BranchFreeFloor(x[i] + kHalf);
    y = y > kQuarter ? kHalf - y : y;
    y = y < -kQuarter ? -kHalf - y : y;
    out[i] = FoldedSine(y);
  }
}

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

void DynamicModulateValue::Step(std::int32_t ms) {
  DynamicValue::Step(ms);
  if (waveform_ == kNone) return;
  const float moved = phase_ + rate_ * static_cast<float>(ms);
  phase_ = moved - std::floor(moved);
}

float DynamicModulateValue::Waveform(float x, std::int32_t kind) {
  switch (kind) {
    case kSine:
      return SineOfTurn(x);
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
