#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "src/Math/Aabb.h"
#include "src/Math/AffineMatrix.h"
#include "src/Math/FourLane.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw {
namespace {

using namespace YORB::Ulka::Engine::Math;

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Vector& v, float x, float y, float z, float w, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
  EXPECT_NEAR(v.w, w, tolerance);
}

Vector Project(const Matrix& m, float x, float y, float z) {
  Vector out;
  m.TransformPoint(out, Vector{x, y, z, 1.0f});
  return out;
}

TEST(PerspectiveTest, MapsTheNearAndFarPlanesToTheDirect3DDepthRange) {
  Matrix p;
  p.SetPerspective(kPi / 2, 2.0f, 1.0f, 100.0f);
  const Vector nearPoint = Project(p, 0, 0, -1);
  const Vector farPoint = Project(p, 0, 0, -100);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-6f);
  // 90 degrees vertical: a point at 45 degrees up lands on the top edge; the
  // horizontal extent is the aspect times wider.
  const Vector top = Project(p, 0, 5, -5);
  EXPECT_NEAR(top.y / top.w, 1.0f, 1e-6f);
  const Vector right = Project(p, 10, 0, -5);
  EXPECT_NEAR(right.x / right.w, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(p.m[2][3], -1.0f);
  EXPECT_FLOAT_EQ(p.m[3][3], 0.0f);
}

TEST(RotationAxisTest, AgreesWithTheSingleAxisRotationsAndTurnsAboutAnyUnitAxis) {
  struct Case {
    Vector axis;
    int single;  // 0 x, 1 y, 2 z
  } cases[] = {{{1, 0, 0, 0}, 0}, {{0, 1, 0, 0}, 1}, {{0, 0, 1, 0}, 2}};
  for (const Case& c : cases) {
    Matrix axis, single;
    axis.SetRotationAxis(c.axis, 0.7f);
    if (c.single == 0) single.SetRotationX(0.7f);
    if (c.single == 1) single.SetRotationY(0.7f);
    if (c.single == 2) single.SetRotationZ(0.7f);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(axis.m[r][k], single.m[r][k], 1e-6f) << c.single;
  }
  // A third of a turn about the diagonal cycles the axes x -> y -> z.
  const float s = 1.0f / std::sqrt(3.0f);
  Matrix m;
  m.SetRotationAxis(Vector{s, s, s, 0}, 2 * kPi / 3);
  Vector out;
  m.TransformVector(out, Vector{1, 0, 0, 0});
  ExpectNear(out, 0, 1, 0, 0);
  // The axis itself stays put and row 3 is (0, 0, 0, 1).
  m.TransformVector(out, Vector{s, s, s, 0});
  ExpectNear(out, s, s, s, 0);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[3][0], 0.0f);
}

TEST(QuaternionTest, MultiplyIsTheHamiltonProductWithTheLeftOperandFirst) {
  const Vector i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
  Vector out;
  Quaternion::Multiply(i, out, j);
  ExpectNear(out, 0, 0, 1, 0, 0);  // ij = k
  Quaternion::Multiply(j, out, i);
  ExpectNear(out, 0, 0, -1, 0, 0);  // ji = -k
  Quaternion::Multiply(k, out, k);
  ExpectNear(out, 0, 0, 0, -1, 0);  // kk = -1
  // General values against the written-out rule; out may alias an operand.
  Vector a{1, 2, 3, 4};
  const Vector b{-2, 0.5f, 1, 3};
  Quaternion::Multiply(a, a, b);
  ExpectNear(a, 4 * -2 + 3 * 1 + 2 * 1 - 3 * 0.5f, 4 * 0.5f + 3 * 2 + 3 * -2 - 1 * 1,
             4 * 1 + 3 * 3 + 1 * 0.5f - 2 * -2, 4 * 3 - (1 * -2 + 2 * 0.5f + 3 * 1), 0);
}

TEST(QuaternionTest, FromMatrixInvertsSetRotationQuaternionInEveryBranch) {
  // Rotations chosen so that w, x, y and z each are the largest component once.
  const Vector cases[] = {{0.1f, 0.2f, 0.3f, 0.9f},
                          {0.9f, 0.2f, -0.3f, 0.1f},
                          {-0.2f, 0.9f, 0.3f, 0.1f},
                          {0.1f, -0.3f, 0.9f, 0.2f},
                          {1, 0, 0, 0}};
  for (const Vector& raw : cases) {
    Vector q;
    raw.Normalize4(q);
    Matrix m;
    m.SetRotationQuaternion(q);
    Vector back;
    Quaternion::FromMatrix(back, m);
    const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1.0f : 1.0f;
    ExpectNear(back, sign * q.x, sign * q.y, sign * q.z, sign * q.w, 2e-6f);
  }
  // Euler angles to a quaternion through the matrix, as root motion does.
  Matrix euler;
  euler.SetRotation(Vector{0.3f, -0.4f, 1.1f, 0});
  Vector q;
  Quaternion::FromMatrix(q, euler);
  Matrix again;
  again.SetRotationQuaternion(q);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(again.m[r][c], euler.m[r][c], 2e-6f);
}

TEST(FourLaneTest, SinCos4FollowsTheLibraryOverSeveralTurnsAndAtQuadrantEdges) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> angle(-40.0f, 40.0f);
  for (int round = 0; round < 200; ++round) {
    Vector x{angle(random), angle(random), angle(random), angle(random)};
    if (round == 0) x = Vector{0.0f, kPi / 4, kPi / 2, -kPi};
    Vector s, c;
    SinCos4(s, c, x);
    const float* in = &x.x;
    const float* so = &s.x;
    const float* co = &c.x;
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_NEAR(so[lane], std::sin(static_cast<double>(in[lane])), 2e-6) << in[lane];
      EXPECT_NEAR(co[lane], std::cos(static_cast<double>(in[lane])), 2e-6) << in[lane];
    }
  }
  // Outputs may be the input.
  Vector v{0.5f, 1.0f, 2.0f, 3.0f};
  Vector c;
  SinCos4(v, c, v);
  EXPECT_NEAR(v.x, std::sin(0.5), 2e-6);
  EXPECT_NEAR(c.w, std::cos(3.0), 2e-6);
}

TEST(FourLaneTest, ReciprocalsAreRefinedEstimates) {
  const Vector v{4.0f, 0.25f, 3.0f, 1e6f};
  Vector r, rr;
  Reciprocal4(r, v);
  ReciprocalRoot4(rr, v);
  const float* in = &v.x;
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_NEAR((&r.x)[lane] * in[lane], 1.0f, 1e-6f);
    EXPECT_NEAR((&rr.x)[lane] * std::sqrt(in[lane]), 1.0f, 1e-6f);
  }
  Vector zero{0, 0, 0, 0};
  Reciprocal4(zero, zero);
  EXPECT_FALSE(std::isfinite(zero.x));
}

TEST(AabbTest, CentreMergeAndPointGrowth) {
  AABB box{VectorA(0, 0, 0, 0), VectorA(2, 4, 6, 8)};
  Vector centre;
  box.GetCenter(centre);
  ExpectNear(centre, 1, 2, 3, 4, 0);
  AABB other{VectorA(-1, 1, 1, 0), VectorA(1, 5, 2, 1)};
  box.Merge(other);
  ExpectNear(box.min, -1, 0, 0, 0, 0);
  ExpectNear(box.max, 2, 5, 6, 8, 0);
  box.Merge(Vector{3, -2, 1, 1});
  ExpectNear(box.min, -1, -2, 0, 0, 0);
  ExpectNear(box.max, 3, 5, 6, 8, 0);
}

TEST(AabbTest, TransformAabbEqualsTheBoxOfTheEightTransformedCorners) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  for (int round = 0; round < 50; ++round) {
    Matrix rotation, translation, m;
    rotation.SetRotation(Vector{value(random), value(random), value(random), 0});
    translation.SetTranslation(Vector{value(random), value(random), value(random), 1});
    translation.Multiply(m, rotation);  // rotate, then translate
    m.m[0][0] *= 2.0f;                  // and a non-uniform scale
    const float a = value(random), b = value(random), c = value(random);
    const AABB box{VectorA(std::min(a, 0.f), std::min(b, 0.f), std::min(c, 0.f), 1),
                   VectorA(std::max(a, 0.f) + 1, std::max(b, 0.f) + 1, std::max(c, 0.f) + 1, 1)};
    AABB expected{};
    for (int corner = 0; corner < 8; ++corner) {
      const Vector p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                     corner & 4 ? box.max.z : box.min.z, 7.0f};  // w is taken as 1
      Vector t;
      m.TransformPoint(t, p);
      if (corner == 0)
        expected = AABB{VectorA(t), VectorA(t)};
      else
        expected.Merge(t);
    }
    AABB out;
    TransformAABB(box, out, m);
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof(AABB)), 0) << round;
    // The min/max form and the in-place member give the same box.
    AABB viaBounds, inPlace = box;
    TransformAABB(box.min, box.max, viaBounds, m);
    inPlace.Transform(m);
    EXPECT_EQ(std::memcmp(&viaBounds, &expected, sizeof(AABB)), 0);
    EXPECT_EQ(std::memcmp(&inPlace, &expected, sizeof(AABB)), 0);
  }
}

TEST(AffineMatrixTest, KeepsTheColumnsAndExpandsWithTheLastColumnRestored) {
  Matrix m;
  m.SetRotation(Vector{0.2f, 0.4f, -0.6f, 0});
  m.m[3][0] = 5;
  m.m[3][1] = -6;
  m.m[3][2] = 7;
  AffineMatrix compact;
  AffineMatrix::FromMatrix(compact, m);
  // Column-vector form: the translation is the fourth float of each row.
  EXPECT_EQ(compact.rows[0][3], 5.0f);
  EXPECT_EQ(compact.rows[1][3], -6.0f);
  EXPECT_EQ(compact.rows[2][3], 7.0f);
  EXPECT_EQ(compact.rows[0][1], m.m[1][0]);
  m.m[0][3] = 9;  // not part of an affine matrix: dropped
  AffineMatrix::FromMatrix(compact, m);
  Matrix back;
  compact.ToMatrix(back);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(back.m[r][c], m.m[r][c]);
  EXPECT_EQ(back.m[0][3], 0.0f);
  EXPECT_EQ(back.m[1][3], 0.0f);
  EXPECT_EQ(back.m[2][3], 0.0f);
  EXPECT_EQ(back.m[3][3], 1.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw
