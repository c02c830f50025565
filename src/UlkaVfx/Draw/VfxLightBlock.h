#pragma once

// The effect model renderer's light block: the ambient colour and up to
// eight light records that the effect models' programs read. One per
// process, scene thread only; a model's draw fills it from its light set.

#include <cstddef>
#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
class LightSlots;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

struct VfxLightRecord {
  std::uint32_t type = 0;
  Math::Vector colour{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector direction{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector parameters{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector position{0.0f, 0.0f, 0.0f, 0.0f};
};

struct VfxLightBlock {
  static constexpr std::size_t kMaxLights = 8;
  static constexpr std::uint32_t kAllChanged = 0xFFFFFFFFu;

  Math::Vector ambient{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t changeFlags = 0;
  // Cleared at each fill; the programs' set-up counts what it uploaded.
  std::uint32_t uploadedLights = 0;
  std::uint32_t uploadedConstants = 0;
  std::uint32_t lightCount = 0;
  VfxLightRecord lights[kMaxLights];

  static VfxLightBlock& Instance();
};

// Fills the block from a light set (nothing without one): the ambient
// colour, the change flags set, the counters cleared, then one record per
// light of the set, at most eight, in order:
//   spot (2): colour x intensity, world direction (w 1), (cos(cone / 2 +
//     penumbra), cos(cone / 2), range start, range end), world position;
//   point (3): colour x intensity, (0, 0, 1, 1), (-1, -1, range start, range
//     end), world position;
//   others: colour x intensity with w 0, world direction with w 0,
//     (-1, -1, 0, 0), (0, 0, 0, 0).
// A light set keeps no ambient colour of its own: its ambient lights' colour
// x intensity, summed, is the ambient (w 1). Range start and end are the
// light's minimum distance and radius.
void SetLights(VfxLightBlock& block, const Dw::Renderer::LightSet* lightSet);
// The same from the lights a drawable gathered (the unit draw publishes them
// in the draw state): the slots' ambient sum (w 1) and their lights in slot
// order. Nothing without slots.
void SetLights(VfxLightBlock& block, const Dw::Renderer::LightSlots* slots);

// The light reaching a point of a surface, as the effect models are lit (red,
// green, blue; alpha 1): the ambient colour plus, per record, colour x
// max(n . l, 0) with l the unit vector towards the light (directional:
// against its direction; point and spot: towards its position), times the
// range factor of point and spot lights (1 up to the range start, falling
// linearly to 0 at the range end; 1 within a range end not beyond its
// start), times a spot light's cone factor (0 at or outside the outer
// cosine, rising linearly to 1 at the inner cosine). Ambient records
// (already in the ambient colour) and unknown types add nothing. `position`
// and `normal` are in world space; the normal need not be unit length (a
// zero normal receives only the ambient colour).
Math::Vector LightAt(const VfxLightBlock& block, const float position[3], const float normal[3]);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
