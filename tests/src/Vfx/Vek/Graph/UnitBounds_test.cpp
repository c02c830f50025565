#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "src/Vfx/Vek/Graph/UnitBounds.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

struct Box {
  double lo[3];
  double hi[3];
};

// The reference: all eight corners through the transform in double
// precision, then their smallest and largest coordinates.
Box CornerBox(const UnitBounds& b) {
  Box r{};
  for (int i = 0; i < 3; ++i) {
    r.lo[i] = std::numeric_limits<double>::infinity();
    r.hi[i] = -std::numeric_limits<double>::infinity();
  }
  for (int corner = 0; corner < 8; ++corner) {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = ((corner >> i) & 1) != 0 ? b.boxMax[i] : b.boxMin[i];
    for (int c = 0; c < 3; ++c) {
      double v = b.transform[3][c];
      for (int k = 0; k < 3; ++k) v += p[k] * static_cast<double>(b.transform[k][c]);
      r.lo[c] = std::min(r.lo[c], v);
      r.hi[c] = std::max(r.hi[c], v);
    }
  }
  return r;
}

UnitBounds Make(const float lo[3], const float hi[3], double angleY, double scale, const float move[3]) {
  UnitBounds b{};
  ResetUnitBounds(b);
  const double c = std::cos(angleY) * scale, s = std::sin(angleY) * scale;
  // Row vectors: a turn about Y, scaled, then moved.
  b.transform[0][0] = static_cast<float>(c);
  b.transform[0][2] = static_cast<float>(-s);
  b.transform[1][1] = static_cast<float>(scale);
  b.transform[2][0] = static_cast<float>(s);
  b.transform[2][2] = static_cast<float>(c);
  for (int i = 0; i < 3; ++i) {
    b.transform[3][i] = move[i];
    b.boxMin[i] = lo[i];
    b.boxMax[i] = hi[i];
  }
  return b;
}

struct BoundsCase {
  const char* name;
  std::vector<UnitBounds> controls;
};

TEST(UnitBounds, TheUnitsBoxEnclosesEveryControlsTransformedBox) {
  const float lo1[3] = {-1, -2, -3}, hi1[3] = {1, 2, 3}, at1[3] = {10, 0, -5};
  const float lo2[3] = {0, 0, 0}, hi2[3] = {4, 1, 0.5f}, at2[3] = {-3, 7, 2};
  const float lo3[3] = {-0.5f, -0.5f, -0.5f}, hi3[3] = {0.5f, 0.5f, 0.5f}, at3[3] = {100, -100, 0};
  const std::vector<BoundsCase> cases = {
      {"moved only", {Make(lo1, hi1, 0.0, 1.0, at2)}},
      {"turned 30 degrees and scaled", {Make(lo1, hi1, 0.5235987755982988, 2.5, at1)}},
      {"turned 90 degrees", {Make(lo2, hi2, 1.5707963267948966, 1.0, at2)}},
      {"two controls", {Make(lo1, hi1, 0.3, 1.0, at1), Make(lo2, hi2, -1.1, 0.5, at2)}},
      {"three controls far apart",
       {Make(lo3, hi3, 0.0, 1.0, at3), Make(lo1, hi1, 2.0, 1.0, at1), Make(lo2, hi2, 0.7, 3.0, at2)}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnitBounds unit{};
    ResetUnitBounds(unit);
    unit.transform[3][0] = 42.0f;  // the unit's own transform goes
    UpdateUnitBounds(unit, c.controls.data(), c.controls.size());
    Box expected = CornerBox(c.controls[0]);
    for (const UnitBounds& b : c.controls) {
      const Box r = CornerBox(b);
      for (int i = 0; i < 3; ++i) {
        expected.lo[i] = std::min(expected.lo[i], r.lo[i]);
        expected.hi[i] = std::max(expected.hi[i], r.hi[i]);
      }
    }
    for (int i = 0; i < 3; ++i) {
      const double tolerance = 1e-5 * (1.0 + std::fabs(expected.lo[i]) + std::fabs(expected.hi[i]));
      EXPECT_NEAR(unit.boxMin[i], expected.lo[i], tolerance) << "axis " << i;
      EXPECT_NEAR(unit.boxMax[i], expected.hi[i], tolerance) << "axis " << i;
    }
    EXPECT_EQ(unit.boxMin[3], 1.0f);
    EXPECT_EQ(unit.boxMax[3], 1.0f);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) EXPECT_EQ(unit.transform[r][col], r == col ? 1.0f : 0.0f);
  }
}

TEST(UnitBounds, WithoutControlsTheUnitKeepsItsBounds) {
  UnitBounds unit{};
  ResetUnitBounds(unit);
  unit.transform[3][1] = 5.0f;
  unit.boxMin[0] = -2.0f;
  const UnitBounds before = unit;
  UpdateUnitBounds(unit, nullptr, 0);
  UpdateUnitBounds(unit, &before, 0);
  EXPECT_EQ(std::memcmp(&unit, &before, sizeof unit), 0);

  // The first control of a later update starts the box afresh (it does not
  // grow from the previous frame's box).
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, at[3] = {0, 0, 0};
  const UnitBounds small = Make(lo, hi, 0.0, 1.0, at);
  UpdateUnitBounds(unit, &small, 1);
  EXPECT_EQ(unit.boxMin[0], 0.0f);
  EXPECT_EQ(unit.boxMax[2], 1.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
