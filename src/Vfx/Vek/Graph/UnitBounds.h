#pragma once

#include <cstddef>

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// A unit's bounds, and what a module's bounds function fills: a transform
// (4 x 4, row vectors) and a box in the transform's space (fourth
// components 1).
struct UnitBounds {
  float transform[4][4];
  float boxMin[4];
  float boxMax[4];
};

// Transform identity, box +-1 000 000.
void ResetUnitBounds(UnitBounds& bounds);

// Folds one control's bounds into the unit's: the first control (`first`)
// sets the unit's box to the axis-aligned box around the control's box under
// the control's transform and the unit's transform to identity; later ones
// enlarge that box to take theirs in as well.
void MergeControlBounds(UnitBounds& unit, const UnitBounds& control, bool first);

// The unit's bounds from its controls' records in control order; with no
// record the unit's bounds stay as they were.
void UpdateUnitBounds(UnitBounds& unit, const UnitBounds* controls, std::size_t count);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
