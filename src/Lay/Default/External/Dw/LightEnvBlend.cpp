#include "src/Lay/Default/External/Dw/LightEnvBlend.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

namespace {

__m128 LoadC(const LightEnvEntry& e) {
  return _mm_setr_ps(e.pairA[0], e.pairA[1], e.pairB[0], e.pairB[1]);
}

void StoreC(LightEnvEntry& e, __m128 v) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, v);
  e.pairA[0] = lanes[0];
  e.pairA[1] = lanes[1];
  e.pairB[0] = lanes[2];
  e.pairB[1] = lanes[3];
}

__m128 VectorStep(__m128 target, __m128 current, float n) {
  return _mm_div_ps(_mm_sub_ps(target, current), _mm_set1_ps(n));
}

__m128 VectorApply(__m128 step, __m128 current, float t) {
  return _mm_add_ps(current, _mm_mul_ps(step, _mm_set1_ps(t)));
}

float ScalarStep(float target, float current, float n) {
  const auto difference = static_cast<float>(static_cast<double>(target) - static_cast<double>(current));
  return static_cast<float>(static_cast<double>(difference) / static_cast<double>(n));
}

float ScalarApply(float step, float current, float t) {
  return static_cast<float>(static_cast<double>(step) * static_cast<double>(t) +
                            static_cast<double>(current));
}

}  // namespace

std::int32_t BoundedLightEnvCount(std::int32_t count) {
  return std::clamp(count, 0, LightEnvParameter::kEntryCount);
}

LightEnvEntry& AssignLightEnvEntry(LightEnvEntry& out, const LightEnvEntry& source) {
  out.colour = source.colour;
  std::copy(std::begin(source.values), std::end(source.values), std::begin(out.values));
  out.spare = source.spare;
  std::copy(std::begin(source.pairA), std::end(source.pairA), std::begin(out.pairA));
  std::copy(std::begin(source.pairB), std::end(source.pairB), std::begin(out.pairB));
  return out;
}

Math::Vector ComputeVectorStep(const Math::Vector& a, const Math::Vector& b, float n) {
  Math::Vector out;
  out.Put(VectorStep(a.Get(), b.Get(), n));
  return out;
}

void ComputeLightEnvEntryStep(const LightEnvEntry& target, const LightEnvEntry& current, float n,
                              LightEnvEntry& step) {
  step.colour.Put(VectorStep(target.colour.Get(), current.colour.Get(), n));
  for (int k = 0; k < 3; ++k) step.values[k] = ScalarStep(target.values[k], current.values[k], n);
  StoreC(step, VectorStep(LoadC(target), LoadC(current), n));
}

void ApplyLightEnvEntryStep(const LightEnvEntry& step, const LightEnvEntry& current, float t,
                            LightEnvEntry& out) {
  out.colour.Put(VectorApply(step.colour.Get(), current.colour.Get(), t));
  for (int k = 0; k < 3; ++k) out.values[k] = ScalarApply(step.values[k], current.values[k], t);
  StoreC(out, VectorApply(LoadC(step), LoadC(current), t));
}

bool PrepareLightEnvBlend(LightEnvBlend& blend, const LightEnvParameter& target,
                          const LightEnvParameter& current, float n) {
  blend.current.Assign(current);
  blend.current.lightCount = BoundedLightEnvCount(current.lightCount);
  blend.step.lightCount = 0;
  const std::int32_t count = blend.current.lightCount;
  if (n == 0.0f || !std::isfinite(n)) {
    // No step can be had: hold the current values.
    for (float& q : blend.step.values) q = 0.0f;
    for (std::int32_t i = 0; i < count; ++i) {
      LightEnvEntry& s = blend.step.entries[i];
      s.colour = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
      for (float& b : s.values) b = 0.0f;
      StoreC(s, _mm_setzero_ps());
    }
    return false;
  }
  for (int k = 0; k < 4; ++k) blend.step.values[k] = ScalarStep(target.values[k], current.values[k], n);
  for (std::int32_t i = 0; i < count; ++i)
    ComputeLightEnvEntryStep(target.entries[i], current.entries[i], n, blend.step.entries[i]);
  return true;
}

void ApplyLightEnvBlend(const LightEnvBlend& blend, LightEnvParameter& out, float t) {
  const std::int32_t count = BoundedLightEnvCount(blend.current.lightCount);
  out.lightCount = count;
  for (int k = 0; k < 4; ++k) out.values[k] = ScalarApply(blend.step.values[k], blend.current.values[k], t);
  for (std::int32_t i = 0; i < count; ++i)
    ApplyLightEnvEntryStep(blend.step.entries[i], blend.current.entries[i], t, out.entries[i]);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
