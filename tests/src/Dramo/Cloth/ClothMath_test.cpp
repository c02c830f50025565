#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>

#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/EnvelopeOperators.h"
#include "src/Dramo/Cloth/JointAccess.h"

namespace YORB::Ulka::Engine::Dramo {
namespace {

using namespace Collision;
using ClothMath::RotateRow;

Eigen::Vector3d E(const Vector& v) {
  return {v.x, v.y, v.z};
}

// Row-vector rotation against Eigen's shortest-arc quaternion, for random
// unit pairs and the axis cases.
TEST(RotationBetween, MatchesEigenShortestArc) {
  std::mt19937 rng(7);
  std::normal_distribution<float> n;
  std::vector<std::pair<Vector, Vector>> cases = {{Make(0, 0, 1), Make(0, 0, 1)},
                                                  {Make(1, 0, 0), Make(0, 1, 0)},
                                                  {Make(0, 1, 0), Make(0, 0, -1)},
                                                  {Make(1, 0, 0), Make(0.999f, 0.0447f, 0)}};
  for (int i = 0; i < 200; ++i)
    cases.push_back({Normalize3(Make(n(rng), n(rng), n(rng))), Normalize3(Make(n(rng), n(rng), n(rng)))});
  for (auto& [from, to] : cases) {
    from = Normalize3(from);
    to = Normalize3(to);
    Matrix m;
    RotationBetween(&m, &from, &to);
    const Eigen::Quaterniond q = Eigen::Quaterniond::FromTwoVectors(E(from), E(to));
    for (const Vector& v : {from, Make(1, 0, 0), Make(0, 1, 0), Make(0, 0, 1), Make(0.3f, -0.5f, 0.8f)}) {
      const Eigen::Vector3d expected = q * E(v);
      const Vector got = RotateRow(v, m);
      EXPECT_NEAR(got.x, expected.x(), 2e-4);
      EXPECT_NEAR(got.y, expected.y(), 2e-4);
      EXPECT_NEAR(got.z, expected.z(), 2e-4);
    }
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
  }
}

TEST(RotationBetween, OppositeDirectionsNegate) {
  const Vector from = Make(0, 1, 0), to = Make(0, -1, 0);
  Matrix m;
  RotationBetween(&m, &from, &to);
  const Vector v = RotateRow(Make(0.2f, 0.5f, -0.7f), m);
  EXPECT_FLOAT_EQ(v.x, -0.2f);
  EXPECT_FLOAT_EQ(v.y, -0.5f);
  EXPECT_FLOAT_EQ(v.z, 0.7f);
}

TEST(ClothMath, InverseAffineAgainstEigen) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  for (int i = 0; i < 50; ++i) {
    Matrix m = ClothMath::Identity();
    Eigen::Matrix4d e = Eigen::Matrix4d::Identity();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) e(r, c) = m.m[r][c] = u(rng);
    Matrix inverse;
    ASSERT_TRUE(ClothMath::InverseAffine(inverse, m));
    const Eigen::Matrix4d expected = e.inverse();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(inverse.m[r][c], expected(r, c), 2e-3 * (1 + std::fabs(expected(r, c))));
  }
  Matrix flat = ClothMath::Identity();
  flat.m[2][2] = 0.0f;
  Matrix out;
  EXPECT_FALSE(ClothMath::InverseAffine(out, flat));
}

TEST(ClothMath, QuaternionRoundTripsThroughTheEngineMatrix) {
  std::mt19937 rng(11);
  std::normal_distribution<float> n;
  for (int i = 0; i < 100; ++i) {
    Eigen::Quaterniond q(n(rng), n(rng), n(rng), n(rng));
    q.normalize();
    const Vector qv = Make(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
    const Matrix m = ClothDynamics::Joints::RotationOf(qv);
    const Vector back = ClothDynamics::Joints::QuaternionOf(m);
    const float sign = Dot4(back, qv) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, qv.x, 1e-4);
    EXPECT_NEAR(back.y * sign, qv.y, 1e-4);
    EXPECT_NEAR(back.z * sign, qv.z, 1e-4);
    EXPECT_NEAR(back.w * sign, qv.w, 1e-4);
    // Row vectors: v x M is the quaternion's rotation of v.
    const Eigen::Vector3d expected = q * Eigen::Vector3d(0.3, -0.4, 0.5);
    const Vector got = RotateRow(Make(0.3f, -0.4f, 0.5f), m);
    EXPECT_NEAR(got.x, expected.x(), 1e-5);
    EXPECT_NEAR(got.y, expected.y(), 1e-5);
    EXPECT_NEAR(got.z, expected.z(), 1e-5);
  }
}

TEST(ClothMath, AxisRotationIsRightHanded) {
  const Matrix m = ClothMath::AxisRotation(Make(0, 0, 1), 1.5707964f);
  const Vector v = RotateRow(Make(1, 0, 0), m);
  EXPECT_NEAR(v.x, 0.0f, 1e-6);
  EXPECT_NEAR(v.y, 1.0f, 1e-6);
}

TEST(EnvelopeMath, WrapAngleTable) {
  struct Case {
    float in, out;
  } cases[] = {{0.0f, 0.0f},
               {1.0f, 1.0f},
               {-1.0f, -1.0f},
               {4.0f, 4.0f - 6.2831855f},
               {-4.0f, -4.0f + 6.2831855f},
               {7.0f, 7.0f - 6.2831855f},
               {13.0f, 13.0f - 2 * 6.2831855f}};
  for (const Case& c : cases) EXPECT_NEAR(ClothDynamics::WrapAngle(c.in), c.out, 1e-5) << c.in;
}

TEST(EnvelopeMath, NlerpTakesTheShortWayAndNormalises) {
  const Vector q0 = Make(0, 0, 0, 1), q1 = Make(0, 0, 0.70710677f, 0.70710677f);
  const Vector half = ClothDynamics::NlerpQuaternion(q0, q1, 0.5f);
  EXPECT_NEAR(std::sqrt(Dot4(half, half)), 1.0f, 1e-6);
  EXPECT_NEAR(half.z / half.w, std::tan(3.14159265 / 8), 1e-5);
  // The same rotation written with the other sign blends the same way.
  const Vector flipped = ClothDynamics::NlerpQuaternion(q0, Scale(q1, -1.0f), 0.5f);
  EXPECT_NEAR(flipped.z / flipped.w, half.z / half.w, 1e-5);
  // And reaches the target rotation at t = 1.
  const Vector end = ClothDynamics::NlerpQuaternion(q0, Scale(q1, -1.0f), 1.0f);
  EXPECT_NEAR(std::fabs(Dot4(end, q1)), 1.0f, 1e-6);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo
