#include "src/Dw/Renderer/Context/DrawContextLatitudeBlend.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Dw::Renderer {

std::int32_t LatitudeBlend::Apply(const Math::Vector& viewDirection, float& start, float& end) const {
  if (count <= 0) return count < 0 ? count : 0;
  const std::int32_t n = std::min(count, kCapacity);
  const float c = std::clamp(blend, 0.0f, 1.0f);
  float weights[kCapacity] = {};
  float total = 0.0f;
  for (std::int32_t k = 1; k < n; ++k) {
    const LatitudeBlendEntry& e = entries[k];
    const float length = std::sqrt(e.direction[0] * e.direction[0] + e.direction[1] * e.direction[1] +
                                   e.direction[2] * e.direction[2]);
    if (length <= 0.0f || e.cone <= 0.0f) continue;  // no direction or no cone: never in view
    const float s = ((viewDirection.x * e.direction[0] + viewDirection.y * e.direction[1] +
                      viewDirection.z * e.direction[2]) /
                         length +
                     1.0f) *
                    0.5f;
    weights[k] = std::max(s - (1.0f - e.cone), 0.0f) / e.cone;
    total += weights[k];
  }
  float scale = 1.0f;
  float s = 0.0f;
  float e = 0.0f;
  if (total >= 1.0f) {
    scale = 1.0f / total;
  } else {
    s = entries[0].latitudeStart * (1.0f - total);
    e = entries[0].latitudeEnd * (1.0f - total);
  }
  for (std::int32_t k = 1; k < n; ++k) {
    s += entries[k].latitudeStart * weights[k] * scale;
    e += entries[k].latitudeEnd * weights[k] * scale;
  }
  start = s * c + start * (1.0f - c);
  end = e * c + end * (1.0f - c);
  return count;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
