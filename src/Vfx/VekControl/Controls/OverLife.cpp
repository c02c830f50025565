#include "src/Vfx/VekControl/Controls/OverLife.h"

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
  float At(float f) const { return std::fmin(std::fmax((f - f0) * inverseSpan, 0.0f), 1.0f); }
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

// Colours and sizes along their lines in one walk over separate arrays
// (restrict), so that it runs in vector lanes: the colour's position on its
// line serves all four channels.
void ApplyLines(const Line& colorLine, const Line& sizeLine, const float* __restrict fractions,
                float* __restrict red, float* __restrict green, float* __restrict blue,
                float* __restrict alpha, float* __restrict size, std::size_t count) {
  // Local copies: nothing the loop stores can change them.
  const Line color = colorLine;
  const Line sized = sizeLine;
  for (std::size_t i = 0; i < count; ++i) {
    const float f = fractions[i];
    const float tc = color.At(f);
    red[i] = color.v0[0] + tc * color.dv[0];
    green[i] = color.v0[1] + tc * color.dv[1];
    blue[i] = color.v0[2] + tc * color.dv[2];
    alpha[i] = color.v0[3] + tc * color.dv[3];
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
