#include "src/Dw/Renderer/Context/DrawEnvFog.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

void AddScaled(DrawEnvFog& out, const DrawEnvFog& entry, float scale) {
  out.colour.x += entry.colour.x * scale;
  out.colour.y += entry.colour.y * scale;
  out.colour.z += entry.colour.z * scale;
  out.colour.w += entry.colour.w * scale;
  out.nearDistance += entry.nearDistance * scale;
  out.farDistance += entry.farDistance * scale;
  out.parameter += entry.parameter * scale;
}

}  // namespace

DrawEnvFog EvaluateDirectionalFog(const Math::Vector& d, const DrawEnvFogSet& set) {
  const std::int32_t n = std::clamp(set.count, 0, DrawEnvFogSet::kEntries);
  if (n <= 1) return set.entries[0];

  float weights[DrawEnvFogSet::kEntries] = {};
  float total = 0.0f;
  for (std::int32_t i = 1; i < n; ++i) {
    const DrawEnvFog& entry = set.entries[i];
    const Math::Vector& u = entry.direction;
    const float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    const float dot = length > 0.0f ? (d.x * u.x + d.y * u.y + d.z * u.z) / length : 0.0f;
    const float t = (dot + 1.0f) * 0.5f;
    const float s = entry.spread;
    const float edge = 1.0f - s;
    // A spread that leaves 1 - s at 1 has no cone at all.
    weights[i] = edge == 1.0f ? 0.0f : std::max(0.0f, t - edge) / s;
    total += weights[i];
  }

  DrawEnvFog result{};
  float k = 1.0f;
  if (total < 1.0f)
    AddScaled(result, set.entries[0], 1.0f - total);
  else
    k = 1.0f / total;
  for (std::int32_t i = 1; i < n; ++i) AddScaled(result, set.entries[i], weights[i] * k);
  return result;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
