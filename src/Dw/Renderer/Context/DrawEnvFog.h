#pragma once

// The fog set of a draw environment: a count, a header of four floats and
// eight entries, entry 0 the base fog and entries 1-7 fogs that depend on the
// viewing direction. The draw context keeps one as its fall-back.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

struct DrawEnvFog {
  Math::Vector colour;
  float nearDistance;
  float farDistance;
  float parameter;
  std::uint32_t spare;     // carried with the entry, not read
  Math::Vector direction;  // xyz, normalised when evaluated
  float spread;            // 0 to 1
};

struct DrawEnvFogSet {
  static constexpr std::int32_t kEntries = 8;
  std::int32_t count;
  float header[4];  // time scale, fluctuation amplitudes 1, 2 and 3
  DrawEnvFog entries[kEntries];
};

// The fog of the set for the view direction d: the directional entries
// weigh in by how closely d follows their direction (weight 1 along it,
// falling to 0 at arccos(1 - 2 spread)); entry 0 fills the rest, and when
// the weights reach 1 or more they are normalised and entry 0 drops out.
// Only colour, near, far and parameter of the result are defined. Counts
// above eight are taken as eight; 0 and 1 give entry 0.
DrawEnvFog EvaluateDirectionalFog(const Math::Vector& d, const DrawEnvFogSet& set);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
