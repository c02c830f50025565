// The shared vector and matrix operations against Eigen in double
// precision. Eigen multiplies column vectors on the right, the engine row
// vectors on the left: the engine's matrix is the transpose of Eigen's.

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <limits>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {
namespace {

using Eigen::Matrix4d;

Matrix4d FromEngine(const Matrix& m) {
  Matrix4d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = m.m[r][c];
  return out;
}

void ExpectNear(const Matrix& m, const Matrix4d& reference, double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], reference(r, c), tolerance) << "at " << r << "," << c;
}

// The engine's rotation about one axis as a row-vector matrix: the
// transpose of Eigen's column-vector rotation.
Matrix4d Rotation(double angle, const Eigen::Vector3d& axis) {
  Matrix4d out = Matrix4d::Identity();
  out.topLeftCorner<3, 3>() = Eigen::AngleAxisd(angle, axis).toRotationMatrix().transpose();
  return out;
}

// SetRotationFromAngles (a, b, c) is SetRotation of (c, b, a); GetRotation
// gives back angles whose rotation is the input's, also where the input
// turns z over (m[2][2] < 0) or lies near the gimbal poles.
TEST(VectorMatrixOperationsTest, RotationFromAnglesAndBack) {
  const float angles[][3] = {{0.5f, 1.0f, -1.5f}, {-3.0f, 2.5f, 0.1f},  {2.0f, 0.2f, 3.0f},
                             {0.1f, 1.5f, 0.2f},  {1.0f, -1.55f, 2.0f}, {0, 0, 0}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    Matrix m;
    Matrix::SetRotationFromAngles(m, a[0], a[1], a[2]);
    const Matrix4d reference = Rotation(a[2], Eigen::Vector3d::UnitX()) *
                               Rotation(a[1], Eigen::Vector3d::UnitY()) *
                               Rotation(a[0], Eigen::Vector3d::UnitZ());
    ExpectNear(m, reference, 2e-6);
    Vector found;
    m.GetRotation(found);
    EXPECT_EQ(found.w, 0.0f);
    Matrix again;
    again.SetRotation(found);
    ExpectNear(again, reference, 2e-5);
  }
}

TEST(VectorMatrixOperationsTest, EulerRotationIsXThenYThenZ) {
  const float angles[][3] = {{0, 0, 0},           {0.3f, 0, 0},        {0, -1.2f, 0},      {0, 0, 2.9f},
                             {0.5f, 1.0f, -1.5f}, {-3.0f, 2.5f, 0.1f}, {6.0f, -6.0f, 4.0f}};
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    Matrix m;
    m.SetRotation(Vector{a[0], a[1], a[2], 123.0f});  // w is ignored
    const Matrix4d reference = Rotation(a[0], Eigen::Vector3d::UnitX()) *
                               Rotation(a[1], Eigen::Vector3d::UnitY()) *
                               Rotation(a[2], Eigen::Vector3d::UnitZ());
    ExpectNear(m, reference, 2e-6);
  }
  Matrix identity;
  identity.SetRotation(Vector{0, 0, 0, 0});
  ExpectNear(identity, Matrix4d::Identity(), 0.0);

  Matrix quarter;
  quarter.SetRotation(Vector{0, 0, static_cast<float>(M_PI / 2), 0});
  Vector p{};
  quarter.Transform(p, Vector{1, 0, 0, 1});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  EXPECT_EQ(p.w, 1);
}

TEST(VectorMatrixOperationsTest, SingleAxisAndQuaternionRotations) {
  for (const float angle : {0.0f, 0.7f, -2.2f, 3.14159265f}) {
    SCOPED_TRACE(angle);
    Matrix x, y;
    x.SetRotationX(angle);
    y.SetRotationY(angle);
    ExpectNear(x, Rotation(angle, Eigen::Vector3d::UnitX()), 1e-7);
    ExpectNear(y, Rotation(angle, Eigen::Vector3d::UnitY()), 1e-7);
  }
  const Eigen::Quaterniond quaternions[] = {
      Eigen::Quaterniond::Identity(),
      Eigen::Quaterniond(Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, 2, -3).normalized())),
      Eigen::Quaterniond(Eigen::AngleAxisd(-2.8, Eigen::Vector3d(0.3, -0.1, 0.9).normalized())),
  };
  for (const Eigen::Quaterniond& q : quaternions) {
    Matrix m;
    m.SetRotationQuaternion(Vector{static_cast<float>(q.x()), static_cast<float>(q.y()),
                                   static_cast<float>(q.z()), static_cast<float>(q.w())});
    Matrix4d reference = Matrix4d::Identity();
    reference.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose();
    ExpectNear(m, reference, 1e-6);
  }
}

TEST(VectorMatrixOperationsTest, ProductsAndTransformsOfRowVectors) {
  Matrix a, b, product;
  a.SetRotation(Vector{0.4f, -0.9f, 1.3f, 0});
  a.m[3][0] = 5;
  a.m[3][1] = -2;
  a.m[3][2] = 0.5f;
  b.SetRotation(Vector{-1.0f, 0.2f, 2.0f, 0});
  b.m[0][3] = 0.25f;       // a projective column, so w takes part too
  a.Multiply(product, b);  // b x a
  ExpectNear(product, FromEngine(b) * FromEngine(a), 1e-5);

  // PreMultiply with itself goes through a temporary.
  Matrix square = a;
  square.PreMultiply(square);
  ExpectNear(square, FromEngine(a) * FromEngine(a), 1e-4);

  const Eigen::RowVector4d v(1.5, -2.0, 0.25, 0.5);
  Vector out{};
  b.Transform(out, Vector{1.5f, -2.0f, 0.25f, 0.5f});
  const Eigen::RowVector4d reference = v * FromEngine(b);
  EXPECT_NEAR(out.x, reference(0), 1e-6);
  EXPECT_NEAR(out.y, reference(1), 1e-6);
  EXPECT_NEAR(out.z, reference(2), 1e-6);
  EXPECT_NEAR(out.w, reference(3), 1e-6);

  // The y term is summed first: the first addition commutes, so this is the
  // same float as the x-first order, and both equal the scalar sum below.
  for (int lane = 0; lane < 4; ++lane) {
    const float expected =
        ((-2.0f * b.m[1][lane] + 1.5f * b.m[0][lane]) + 0.25f * b.m[2][lane]) + 0.5f * b.m[3][lane];
    EXPECT_EQ((&out.x)[lane], expected) << lane;
  }

  // TransformDirection ignores row 3 and the input's w, and answers w = 0.
  a.TransformDirection(out, Vector{1, 2, 3, 9});
  const Eigen::RowVector4d direction = Eigen::RowVector4d(1, 2, 3, 0) * FromEngine(a);
  EXPECT_NEAR(out.x, direction(0), 1e-6);
  EXPECT_NEAR(out.y, direction(1), 1e-6);
  EXPECT_NEAR(out.z, direction(2), 1e-6);
  EXPECT_EQ(out.w, 0.0f);
}

TEST(VectorMatrixOperationsTest, VectorRules) {
  VectorA out;
  VectorA(0, 0, 0, 5).GetNormalized(out);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.z, 0);
  EXPECT_EQ(out.w, 5);
  VectorA(3, 0, 4, 7).GetNormalized(out);
  EXPECT_NEAR(out.x, 0.6, 1e-6);
  EXPECT_EQ(out.y, 0);
  EXPECT_NEAR(out.z, 0.8, 1e-6);
  EXPECT_EQ(out.w, 7);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  VectorA(nan, 0, 0, 1).GetNormalized(out);  // q not above 0: unchanged, no division
  EXPECT_TRUE(std::isnan(out.x));

  VectorA cross;
  VectorA(1, 0, 0, 9).Cross(cross, VectorA(0, 1, 0, 2));
  EXPECT_EQ(cross.x, 0);
  EXPECT_EQ(cross.y, 0);
  EXPECT_EQ(cross.z, 1);
  EXPECT_EQ(cross.w, 9);

  VectorA w(1, 2, 3, 4);
  w.SetWOne();
  EXPECT_EQ(w.w, 1);
  EXPECT_EQ(w.z, 3);

  EXPECT_TRUE(VectorA(0.5f, 0, 0, 0).IsXGreaterThan(0.25f));
  EXPECT_FALSE(VectorA(0.5f, 0, 0, 0).IsXGreaterThan(0.5f));
  EXPECT_FALSE(VectorA(nan, 0, 0, 0).IsXGreaterThan(-1.0f));

  EXPECT_EQ(DegreesToRadians(180.0f), static_cast<float>(180.0 * 3.1415927410125732 / 180.0));
  EXPECT_EQ(DegreesToRadians(-45.0f), static_cast<float>(-45.0 * 3.1415927410125732 / 180.0));
}

TEST(VectorMatrixOperationsTest, MaxAndMinOfThreeFollowTheirTwoLaneSteps) {
  const float cases[][4] = {{1, 2, 3, 0}, {3, 2, 1, 9}, {2, 3, 1, -5}, {-1, -7, -3, -2}, {5, 5, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2] << " " << c[3]);
    const VectorA v(c[0], c[1], c[2], c[3]);
    VectorA mx, mn;
    v.MaxComponent3(mx);
    v.MinComponent3(mn);
    const float x = c[0], y = c[1], z = c[2], w = c[3];
    EXPECT_EQ(mx.x, std::max({x, y, z}));
    EXPECT_EQ(mx.y, std::max(y, z));
    EXPECT_EQ(mx.z, std::max(y, z));
    EXPECT_EQ(mx.w, std::max({w, y, z}));
    EXPECT_EQ(mn.x, std::min({x, y, z}));
    EXPECT_EQ(mn.y, std::min(y, z));
    EXPECT_EQ(mn.z, std::min(y, z));
    EXPECT_EQ(mn.w, std::min({w, y, z}));
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Math
