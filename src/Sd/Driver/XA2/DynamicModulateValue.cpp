#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

#include <emmintrin.h>

#include <cmath>
#include <numbers>

#include "src/Common/Random.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr float kHalf = 0.5f;
constexpr float kQuarter = 0.25f;
constexpr float kThreeQuarters = 0.75f;
// Every float of this magnitude or more is whole.
constexpr float kWholeFloat = 8388608.0f;  // 2^23

// The odd Taylor polynomial to degree 11 of sin(2 pi y) on the folded turn
// y in [-1/4, 1/4], where it errs by under 1e-7.
constexpr float kTurn = static_cast<float>(2.0 * std::numbers::pi);
constexpr float kC3 = -1.0f / 6.0f;
constexpr float kC5 = 1.0f / 120.0f;
constexpr float kC7 = -1.0f / 5040.0f;
constexpr float kC9 = 1.0f / 362880.0f;
constexpr float kC11 = -1.0f / 39916800.0f;
float FoldedSine(float y) {
  const float z = kTurn * y;
  const float z2 = z * z;
  return z * (1.0f + z2 * (kC3 + z2 * (kC5 + z2 * (kC7 + z2 * (kC9 + z2 * kC11)))));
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
  const bool small = std::fabs(t) < kWholeFloat;
  const float inRange = small ? t : 0.0f;
  const auto truncated = static_cast<float>(static_cast<std::int32_t>(inRange));
  const float floored = truncated > inRange ? truncated - 1.0f : truncated;
  return small ? floored : t;
}

}  // namespace

void DynamicModulateValue::SineWaveforms(const float* x, float* out, std::size_t count) {
  // Four phases a step: every lane takes SineOfTurn's operations in their
  // order (the floor as BranchFreeFloor's truncation and selects), so each
  // lane's bits are the single sine's; the tail goes one at a time.
  const __m128 half = _mm_set1_ps(kHalf);
  const __m128 quarter = _mm_set1_ps(kQuarter);
  const __m128 minusQuarter = _mm_set1_ps(-kQuarter);
  const __m128 minusHalf = _mm_set1_ps(-kHalf);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 whole = _mm_set1_ps(kWholeFloat);
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 turn = _mm_set1_ps(kTurn);
  const auto select = [](__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
  };
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 v = _mm_loadu_ps(x + i);
    const __m128 t = _mm_add_ps(v, half);
    const __m128 small = _mm_cmplt_ps(_mm_and_ps(t, magnitude), whole);
    const __m128 inRange = _mm_and_ps(small, t);
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(inRange));
    const __m128 floored = select(_mm_cmpgt_ps(truncated, inRange), _mm_sub_ps(truncated, one), truncated);
    __m128 y = _mm_sub_ps(v, select(small, floored, t));
    y = select(_mm_cmpgt_ps(y, quarter), _mm_sub_ps(half, y), y);
    y = select(_mm_cmplt_ps(y, minusQuarter), _mm_sub_ps(minusHalf, y), y);
    const __m128 z = _mm_mul_ps(turn, y);
    const __m128 z2 = _mm_mul_ps(z, z);
    __m128 p = _mm_add_ps(_mm_set1_ps(kC9), _mm_mul_ps(z2, _mm_set1_ps(kC11)));
    p = _mm_add_ps(_mm_set1_ps(kC7), _mm_mul_ps(z2, p));
    p = _mm_add_ps(_mm_set1_ps(kC5), _mm_mul_ps(z2, p));
    p = _mm_add_ps(_mm_set1_ps(kC3), _mm_mul_ps(z2, p));
    p = _mm_add_ps(one, _mm_mul_ps(z2, p));
    _mm_storeu_ps(out + i, _mm_mul_ps(z, p));
  }
  for (; i < count; ++i) {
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
