#include "src/Vfx/VekControl/Controls/OverLife.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

bool CheckLifeKeys(const LifeKeys& keys) {
  if (keys.count < 1 || keys.count > LifeKeys::kMostKeys) return false;
  for (std::uint32_t i = 0; i < keys.count; ++i) {
    const float f = keys.fraction[i];
    if (!std::isfinite(f) || f < 0.0f || f > 1.0f || (i > 0 && f < keys.fraction[i - 1])) return false;
    for (float v : keys.value[i]) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

bool CheckOverLifeSettings(const OverLifeSettings& s) {
  return CheckLifeKeys(s.color) && CheckLifeKeys(s.size);
}

bool ReadLifeKeysBlock(const LifeKeysBlock& in, LifeKeys& out) {
  if (in.count == 0 || in.count > LifeKeys::kMostKeys) return false;
  LifeKeys keys;
  keys.count = in.count;
  for (std::uint32_t k = 0; k < in.count; ++k) {
    keys.fraction[k] = in.key[k][0];
    std::memcpy(keys.value[k], &in.key[k][1], sizeof keys.value[k]);
  }
  if (!CheckLifeKeys(keys)) return false;
  out = keys;
  return true;
}

void SampleLifeKeys(const LifeKeys& keys, float fraction, float out[4]) {
  const std::uint32_t last = keys.count - 1;
  if (!(fraction > keys.fraction[0])) {
    std::memcpy(out, keys.value[0], sizeof keys.value[0]);
    return;
  }
  if (fraction >= keys.fraction[last]) {
    std::memcpy(out, keys.value[last], sizeof keys.value[last]);
    return;
  }
  std::uint32_t k = 0;
  while (keys.fraction[k + 1] <= fraction) ++k;
  const float span = keys.fraction[k + 1] - keys.fraction[k];  // > 0: fraction lies strictly inside
  const float t = (fraction - keys.fraction[k]) / span;
  for (int c = 0; c < 4; ++c) out[c] = keys.value[k][c] + t * (keys.value[k + 1][c] - keys.value[k][c]);
}

namespace {

// Two keys at rising fractions (the common case): a straight line clamped to
// its ends, without branches, so that the loop runs in vector lanes.
struct Line {
  explicit Line(const LifeKeys& k)
      : usable(k.count == 2 && k.fraction[0] < k.fraction[1]),
        f0(k.fraction[0]),
        inverseSpan(usable ? 1.0f / (k.fraction[1] - k.fraction[0]) : 0.0f) {
    for (int c = 0; c < 4; ++c) {
      v0[c] = k.value[0][c];
      dv[c] = k.value[1][c] - k.value[0][c];
    }
  }
  // 0 at and before the first key, 1 at and after the second; NaN counts as 0.
  // The selects give std::fmin(std::fmax(x, 0), 1) bit for bit (a zero of
  // either sign comes out +0), but compile to lane minima and maxima where
  // the library calls kept the walk one particle at a time.
  float At(float f) const {
    const float x = (f - f0) * inverseSpan;
    const float low = x > 0.0f ? x : 0.0f;
    return low < 1.0f ? low : 1.0f;
  }
  bool usable;
  float f0;
  float inverseSpan;
  float v0[4];
  float dv[4];
};

std::uint32_t FlipbookFrame(const OverLifeSettings& s, float f) {
  const float clamped = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;  // NaN counts as 0
  const auto frame = static_cast<std::uint32_t>(clamped * static_cast<float>(s.flipbookFrames));
  return frame < s.flipbookFrames ? frame : s.flipbookFrames - 1;
}

void Flipbook(const OverLifeSettings& s, float f, BillboardParticle& p) {
  if (s.flipbookFrames == 0) return;
  p.frame = FlipbookFrame(s, f);
}

// Colours and sizes along their lines in one walk over separate arrays,
// four particles a step: the colour's position on its line serves all four
// channels. The lane minimum and maximum take the second operand when the
// compare fails (no number, equal zeros), as At's selects do, and each lane
// does At's operations in At's order, so the bytes are the one-at-a-time
// walk's; the tail takes that walk.
void ApplyLines(const Line& color, const Line& sized, const float* fractions, float* red, float* green,
                float* blue, float* alpha, float* size, std::size_t count) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 colorFrom = _mm_set1_ps(color.f0);
  const __m128 colorScale = _mm_set1_ps(color.inverseSpan);
  const __m128 sizeFrom = _mm_set1_ps(sized.f0);
  const __m128 sizeScale = _mm_set1_ps(sized.inverseSpan);
  __m128 base[4];
  __m128 delta[4];
  for (int c = 0; c < 4; ++c) {
    base[c] = _mm_set1_ps(color.v0[c]);
    delta[c] = _mm_set1_ps(color.dv[c]);
  }
  const __m128 sizeBase = _mm_set1_ps(sized.v0[0]);
  const __m128 sizeDelta = _mm_set1_ps(sized.dv[0]);
  float* const channels[4] = {red, green, blue, alpha};
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 f = _mm_loadu_ps(fractions + i);
    const __m128 tc = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(f, colorFrom), colorScale), zero), one);
    for (int c = 0; c < 4; ++c) _mm_storeu_ps(channels[c] + i, _mm_add_ps(base[c], _mm_mul_ps(tc, delta[c])));
    const __m128 ts = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_sub_ps(f, sizeFrom), sizeScale), zero), one);
    _mm_storeu_ps(size + i, _mm_add_ps(sizeBase, _mm_mul_ps(ts, sizeDelta)));
  }
  for (; i < count; ++i) {
    const float f = fractions[i];
    const float tc = color.At(f);
    for (int c = 0; c < 4; ++c) channels[c][i] = color.v0[c] + tc * color.dv[c];
    size[i] = sized.v0[0] + sized.At(f) * sized.dv[0];
  }
}

}  // namespace

bool ApplyOverLife(const OverLifeSettings& s, const float* lifeFractions, const ParticleArrays& particles,
                   std::size_t count) {
  if (!CheckOverLifeSettings(s) || (count != 0 && (lifeFractions == nullptr || particles.Empty())))
    return false;
  const Line color(s.color);
  const Line size(s.size);
  if (color.usable && size.usable) {
    ApplyLines(color, size, lifeFractions, particles.color[0], particles.color[1], particles.color[2],
               particles.color[3], particles.size, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      float sampled[4];
      SampleLifeKeys(s.color, lifeFractions[i], sampled);
      for (int c = 0; c < 4; ++c) particles.color[c][i] = sampled[c];
      SampleLifeKeys(s.size, lifeFractions[i], sampled);
      particles.size[i] = sampled[0];
    }
  }
  if (s.flipbookFrames != 0)
    for (std::size_t i = 0; i < count; ++i) particles.frame[i] = FlipbookFrame(s, lifeFractions[i]);
  return true;
}

bool ApplyOverLife(const OverLifeSettings& s, const float* lifeFractions, BillboardParticle* particles,
                   std::size_t count) {
  if (!CheckOverLifeSettings(s) || (count != 0 && (lifeFractions == nullptr || particles == nullptr)))
    return false;
  const Line color(s.color);
  const Line size(s.size);
  if (color.usable && size.usable) {
    for (std::size_t i = 0; i < count; ++i) {
      BillboardParticle& p = particles[i];
      const float tc = color.At(lifeFractions[i]);
      for (int c = 0; c < 4; ++c) p.color[c] = color.v0[c] + tc * color.dv[c];
      p.size = size.v0[0] + size.At(lifeFractions[i]) * size.dv[0];
    }
    if (s.flipbookFrames != 0)
      for (std::size_t i = 0; i < count; ++i) Flipbook(s, lifeFractions[i], particles[i]);
    return true;
  }
  for (std::size_t i = 0; i < count; ++i) {
    BillboardParticle& p = particles[i];
    const float f = lifeFractions[i];
    SampleLifeKeys(s.color, f, p.color);
    float sized[4];
    SampleLifeKeys(s.size, f, sized);
    p.size = sized[0];
    Flipbook(s, f, p);
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
