#include "src/Dramo/World/MeshSpace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace mesh_space_test {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Matrix MoveMatrix(float x, float y, float z) {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

MeshSpace SpaceFor(const Matrix& world) {
  MeshSpace space{world, Vector{1.0f, 1.0f, 1.0f, 1.0f}};
  space.movesOnly = MovesOnly(space.world, space.scale);
  return space;
}

Triangle Tri(Vector a, Vector b, Vector c) {
  return Triangle{{a, b, c}};
}

bool SameBits(const Triangle& a, const Triangle& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The one-addition path for moved blocks against the full product, bit for
// bit, over signed zeros, sums that cancel, subnormals, overflow and rounding.
TEST(MeshSpace, AMovedSpaceGivesTheFullProductsBits) {
  struct Case {
    const char* name;
    Vector move;
    Triangle triangle;
  };
  const float sub = std::numeric_limits<float>::denorm_min();
  const std::vector<Case> cases = {
      {"whole numbers", {10, 0, 0, 1}, Tri({1, 2, 3, 1}, {4, 5, 6, 1}, {-1, -2, -3, 1})},
      {"no move, signed zeros",
       {0, 0, 0, 1},
       Tri({-0.0f, 0, -0.0f, 1}, {-0.0f, -0.0f, -0.0f, 1}, {1, -0.0f, 2, 1})},
      {"sums that cancel",
       {-1.5f, 2.25f, 1e-30f, 1},
       Tri({1.5f, -2.25f, -1e-30f, 1}, {-0.0f, 0, 0, 1}, {3, 4, 5, 1})},
      {"subnormals", {sub, -3 * sub, 7, 1}, Tri({-sub, sub, -7, 1}, {sub, -sub, 0, 1}, {0, 0, -0.0f, 1})},
      {"overflow",
       {3e38f, -3e38f, 1e20f, 1},
       Tri({3e38f, -3e38f, 1, 1}, {-3e38f, 3e38f, -1e20f, 1}, {1, 1, 1, 1})},
      {"rounding",
       {0.1f, 1e7f, -123.456f, 1},
       Tri({0.7f, 0.3f, 1e-8f, 1}, {-1e7f, 33.3f, 123.456f, 1}, {2e-3f, -5.5f, 9e9f, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshSpace space = SpaceFor(MoveMatrix(c.move.x, c.move.y, c.move.z));
    ASSERT_TRUE(space.movesOnly);
    EXPECT_TRUE(SameBits(space.Moved(c.triangle), space.Transformed(c.triangle, false)));
    EXPECT_TRUE(SameBits(space.ToWorld(c.triangle, false), space.Transformed(c.triangle, false)));
  }
  std::mt19937 random(17);
  std::uniform_real_distribution<float> value(-400.0f, 400.0f);
  for (int i = 0; i < 2000; ++i) {
    const float zero = (i & 1) ? 0.0f : value(random);
    const MeshSpace space = SpaceFor(MoveMatrix(value(random), zero, value(random)));
    Triangle t{};
    for (Vector& v : t.v) v = Vector{value(random), (i & 2) ? -0.0f : value(random), value(random), 1.0f};
    ASSERT_TRUE(SameBits(space.ToWorld(t, false), space.Transformed(t, false))) << "triangle " << i;
  }
}

// Triangles with an infinite or undefined coordinate take the full product,
// where a zero product of them is not zero.
TEST(MeshSpace, NonFiniteTrianglesTakeTheFullProduct) {
  const MeshSpace space = SpaceFor(MoveMatrix(1, 2, 3));
  for (const float bad : {kInf, -kInf, kNaN}) {
    for (int at = 0; at < 9; ++at) {
      Triangle t = Tri({1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1});
      (&t.v[at / 3].x)[at % 3] = bad;
      EXPECT_FALSE(FiniteTriangle(t)) << at;
      EXPECT_TRUE(SameBits(space.ToWorld(t, false), space.Transformed(t, false))) << at;
    }
  }
  EXPECT_TRUE(FiniteTriangle(Tri({3e38f, -3e38f, 0, 1}, {0, -0.0f, 1, 1}, {1, 1, 1, 1})));
}

// Which spaces count as moved only.
TEST(MeshSpace, OnlyUnitRotationsAndScalesWithoutANegativeZeroMoveCountAsMoved) {
  struct Case {
    const char* name;
    Matrix world;
    Vector scale;
    bool moved;
  };
  Matrix negativeZeroRow = MoveMatrix(1, 2, 3);
  negativeZeroRow.m[0][1] = -0.0f;
  Matrix turned = MoveMatrix(1, 2, 3);
  turned.m[0][0] = 0.99999994f;
  Matrix flipped = MoveMatrix(1, 2, 3);
  flipped.m[2][2] = -1.0f;
  const Vector unit{1, 1, 1, 1};
  const std::vector<Case> cases = {
      {"moved", MoveMatrix(1, -2, 3), unit, true},
      {"not moved", MoveMatrix(0, 0, 0), unit, true},
      {"a -0 in the rotation", negativeZeroRow, unit, true},
      {"a -0 in the move", MoveMatrix(1, -0.0f, 3), unit, false},
      {"an infinite move", MoveMatrix(kInf, 0, 0), unit, false},
      {"an undefined move", MoveMatrix(0, 0, kNaN), unit, false},
      {"turned", turned, unit, false},
      {"mirrored", flipped, unit, false},
      {"scaled", MoveMatrix(1, 2, 3), Vector{1, 2, 1, 1}, false},
      {"mirrored by the scale", MoveMatrix(1, 2, 3), Vector{1, 1, -1, 1}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MovesOnly(c.world, c.scale), c.moved) << c.name;
}

}  // namespace mesh_space_test
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
