#pragma once

// A latitude range that follows the viewing direction: every entry names a
// world direction with a cone and a range; the ranges of the cones the view
// falls into are blended over the incoming one. The draw context embeds a
// record with room for eight entries; an empty record changes nothing.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

struct LatitudeBlendEntry {
  float direction[3];  // need not be unit length; unused by entry 0
  float cone;          // half-cosine width, above 0; unused by entry 0
  float latitudeStart;
  float latitudeEnd;
};

struct LatitudeBlend {
  static constexpr std::int32_t kCapacity = 8;

  std::int32_t count = 0;
  float blend = 0.0f;  // clamped to 0..1 when used
  LatitudeBlendEntry entries[kCapacity] = {};

  // Blends start and end towards the ranges of the entries the view
  // direction falls into; answers the entry count. A count above the
  // capacity is taken as the capacity.
  std::int32_t Apply(const Math::Vector& viewDirection, float& start, float& end) const;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
