#include "src/Vfx/Vek/Graph/UnitBounds.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

namespace {

constexpr float kBoundsLimit = 1000000.0f;
constexpr int kAxes = 3;

void SetIdentity(float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

// The axis-aligned box around `box` under `m` (row vectors): the centre goes
// through the whole matrix, each half extent through the absolute values of
// the upper 3 x 3.
void TransformedBox(const UnitBounds& b, float outMin[3], float outMax[3]) {
  float centre[kAxes], half[kAxes];
  for (int i = 0; i < kAxes; ++i) {
    centre[i] = 0.5f * (b.boxMin[i] + b.boxMax[i]);
    half[i] = 0.5f * (b.boxMax[i] - b.boxMin[i]);
  }
  for (int c = 0; c < kAxes; ++c) {
    float mid = b.transform[3][c];
    float extent = 0.0f;
    for (int r = 0; r < kAxes; ++r) {
      mid += centre[r] * b.transform[r][c];
      extent += half[r] * std::fabs(b.transform[r][c]);
    }
    outMin[c] = mid - extent;
    outMax[c] = mid + extent;
  }
}

}  // namespace

void ResetUnitBounds(UnitBounds& bounds) {
  SetIdentity(bounds.transform);
  for (int i = 0; i < kAxes; ++i) {
    bounds.boxMin[i] = -kBoundsLimit;
    bounds.boxMax[i] = kBoundsLimit;
  }
  bounds.boxMin[3] = 1.0f;
  bounds.boxMax[3] = 1.0f;
}

void MergeControlBounds(UnitBounds& unit, const UnitBounds& control, bool first) {
  float lo[kAxes], hi[kAxes];
  TransformedBox(control, lo, hi);
  if (first) SetIdentity(unit.transform);
  for (int i = 0; i < kAxes; ++i) {
    unit.boxMin[i] = first ? lo[i] : std::min(unit.boxMin[i], lo[i]);
    unit.boxMax[i] = first ? hi[i] : std::max(unit.boxMax[i], hi[i]);
  }
  unit.boxMin[3] = 1.0f;
  unit.boxMax[3] = 1.0f;
}

void UpdateUnitBounds(UnitBounds& unit, const UnitBounds* controls, std::size_t count) {
  if (controls == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) MergeControlBounds(unit, controls[i], i == 0);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
