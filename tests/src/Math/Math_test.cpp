#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {
namespace {

using D4 = double[4][4];

void ToDouble(const Matrix& m, D4& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
}

// Gauss-Jordan with partial pivoting in double precision.
bool ReferenceInverse(const D4& in, D4& out) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? in[r][c] : (c - 4 == r ? 1.0 : 0.0);
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return false;
    for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
    const double k = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= k;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = a[r][c + 4];
  return true;
}

void ExpectNear(const Matrix& m, const D4& ref, double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[r][c], ref[r][c], tolerance * (1.0 + std::fabs(ref[r][c]))) << "at " << r << "," << c;
}

Matrix RandomAffine(std::mt19937& rng) {
  std::uniform_real_distribution<float> angle(-3.0f, 3.0f), offset(-50.0f, 50.0f), scale(0.5f, 2.0f);
  Matrix rotation, scaling, result;
  rotation.SetRotation(Vector{angle(rng), angle(rng), angle(rng), 0});
  scaling.SetScaling(Vector{scale(rng), scale(rng), scale(rng), 1});
  rotation.Multiply(result, scaling);  // scaling first, then rotation
  result.m[3][0] = offset(rng);
  result.m[3][1] = offset(rng);
  result.m[3][2] = offset(rng);
  return result;
}

TEST(VectorTest, ComponentRules) {
  Vector out{};
  Vector{1, 0, 0, 7}.Cross(out, Vector{0, 1, 0, 3});
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.z, 1);
  EXPECT_EQ(out.w, 7);

  Vector{0, -0.0f, 1, -1}.Negate(out);
  EXPECT_FALSE(std::signbit(out.x));
  EXPECT_FALSE(std::signbit(out.y));
  EXPECT_EQ(out.z, -1);
  EXPECT_EQ(out.w, 1);

  EXPECT_EQ((Vector{1, 2, 3, 4.9f}.PackBytes()), 0x01020304u);

  alignas(16) Vector dot{};
  Vector{1, 2, 3, 4}.Dot4(dot, Vector{5, 6, 7, 8});
  EXPECT_EQ(dot.x, 70);
  Vector{1, 2, 3, 4}.Dot3(dot, Vector{5, 6, 7, 8});
  EXPECT_EQ(dot.x, 38);
  Vector{3, 4, 12, 99}.Length3(dot);
  EXPECT_EQ(dot.x, 13);

  Vector v{2, 4, 6, 8};
  v.Divide(v, 2);  // output aliasing the input
  EXPECT_EQ(v.w, 4);
  v /= 4;
  EXPECT_EQ(v.x, 0.25f);
  Vector::SetColorBytes(out, 255, 0, 51);
  EXPECT_FLOAT_EQ(out.z, 0.2f);
  EXPECT_EQ(out.w, 1.0f);
}

TEST(VectorTest, NormalisationUsesTheRefinedEstimate) {
  Vector out{};
  Vector{3, 0, 4, 9}.Normalize3(out);
  EXPECT_NEAR(out.x, 0.6f, 1e-6);
  EXPECT_EQ(out.y, 0);
  EXPECT_NEAR(out.z, 0.8f, 1e-6);
  EXPECT_EQ(out.w, 9);

  Vector{0, 0, 0, 1}.Normalize3(out);
  EXPECT_FALSE(std::isfinite(out.x));
  EXPECT_EQ(out.w, 1);

  Vector{1, 2, 2, 4}.Normalize4(out);
  EXPECT_NEAR(out.w, 0.8f, 1e-6);

  const VectorA zero(0, 0, 0, 5);
  const VectorA same = zero.GetNormalized();
  EXPECT_EQ(same.x, 0);
  EXPECT_EQ(same.w, 5);
  EXPECT_NEAR(VectorA(0, 5, 0, 1).GetNormalized().y, 1.0f, 1e-6);
}

TEST(MatrixTest, ConventionsOfMultiplyAndTransforms) {
  Matrix t, r, product;
  t.SetTranslation(Vector{1, 2, 3, 0});
  r.SetRotationZ(0.7f);
  t.Multiply(product, r);  // yields r * t: rotate, then translate
  Vector p{};
  product.TransformPoint(p, Vector{0, 0, 0, 1});
  EXPECT_NEAR(p.x, 1, 1e-6);
  EXPECT_NEAR(p.y, 2, 1e-6);
  EXPECT_NEAR(p.z, 3, 1e-6);

  // TransformPoint ignores the stored w; Transform uses it.
  t.TransformPoint(p, Vector{0, 0, 0, 0});
  EXPECT_EQ(p.x, 1);
  t.Transform(p, Vector{0, 0, 0, 0});
  EXPECT_EQ(p.x, 0);
  t.TransformVector(p, Vector{1, 1, 1, 1});
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.w, 0);

  Matrix y;
  y.SetRotationY(static_cast<float>(M_PI / 2));
  y.TransformVector(p, Vector{1, 0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.z, -1, 1e-6);

  Matrix inverse;
  t.InverseAffine(inverse);
  EXPECT_NEAR(inverse.m[3][0], -1, 1e-6);
  EXPECT_NEAR(inverse.m[3][1], -2, 1e-6);
  EXPECT_NEAR(inverse.m[3][2], -3, 1e-6);
  EXPECT_EQ(inverse.m[3][3], 1);

  // PreMultiply: this = a * this, also aliasing itself.
  Matrix m = t;
  m.PreMultiply(r);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], product.m[i][j]);
}

TEST(MatrixTest, OrthographicProjectionsMapNearAndFar) {
  Matrix zeroToOne, minusOneToOne;
  zeroToOne.SetOrthoDepthZeroToOne(-1, 1, -1, 1, 1, 3);
  minusOneToOne.SetOrthoOffCenter(-1, 1, -1, 1, 1, 3);
  Vector p{};
  zeroToOne.Transform(p, Vector{0, 0, -1, 1});
  EXPECT_NEAR(p.z / p.w, 0, 1e-6);
  zeroToOne.Transform(p, Vector{0, 0, -3, 1});
  EXPECT_NEAR(p.z / p.w, 1, 1e-6);
  minusOneToOne.Transform(p, Vector{0, 0, -1, 1});
  EXPECT_NEAR(p.z, -1, 1e-6);
  minusOneToOne.Transform(p, Vector{0, 0, -3, 1});
  EXPECT_NEAR(p.z, 1, 1e-6);
}

TEST(MatrixTest, InversesMatchADoublePrecisionReference) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-4.0f, 4.0f);
  for (int i = 0; i < 200; ++i) {
    Matrix general;
    for (auto& row : general.m)
      for (float& v : row) v = any(rng);
    D4 in, ref;
    ToDouble(general, in);
    if (!ReferenceInverse(in, ref)) continue;
    double biggest = 0;
    for (auto& row : ref)
      for (double v : row) biggest = std::max(biggest, std::fabs(v));
    if (biggest > 20) continue;  // ill-conditioned: the float inverse is meaningless
    Matrix inverse;
    general.Inverse(inverse);
    ExpectNear(inverse, ref, 2e-4);
  }
  for (int i = 0; i < 200; ++i) {
    Matrix affine = RandomAffine(rng);
    D4 in, ref;
    ToDouble(affine, in);
    ASSERT_TRUE(ReferenceInverse(in, ref));
    Matrix a, g;
    affine.InverseAffine(a);
    affine.Inverse(g);
    ExpectNear(a, ref, 5e-5);
    ExpectNear(g, ref, 5e-5);
  }
}

TEST(MatrixTest, InverseOrthonormalOfARigidTransform) {
  Matrix rigid;
  rigid.SetRotation(Vector{0.3f, -1.1f, 2.0f, 0});
  rigid.m[3][0] = 5;
  rigid.m[3][1] = -7;
  rigid.m[3][2] = 2;
  D4 in, ref;
  ToDouble(rigid, in);
  ASSERT_TRUE(ReferenceInverse(in, ref));
  Matrix out;
  rigid.InverseOrthonormal(out);
  ExpectNear(out, ref, 1e-5);
}

TEST(MatrixTest, EulerAnglesRoundTrip) {
  const Vector angles{0.4f, -0.9f, 1.3f, 0};
  Matrix m;
  m.SetRotation(angles);
  Vector found{};
  m.GetRotation(found);
  EXPECT_NEAR(found.x, angles.x, 1e-5);
  EXPECT_NEAR(found.y, angles.y, 1e-5);
  EXPECT_NEAR(found.z, angles.z, 1e-5);
  EXPECT_EQ(found.w, 0);
  // SetRotation is RotationX * RotationY * RotationZ.
  Matrix x, y, z, xy, xyz;
  x.SetRotationX(angles.x);
  y.SetRotationY(angles.y);
  z.SetRotationZ(angles.z);
  y.Multiply(xy, x);
  z.Multiply(xyz, xy);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(xyz.m[r][c], m.m[r][c], 1e-6);
}

TEST(QuaternionTest, MatchesADoublePrecisionReference) {
  std::mt19937 rng(11);
  std::normal_distribution<double> n(0, 1);
  for (int i = 0; i < 200; ++i) {
    double a[3] = {n(rng), n(rng), n(rng)}, b[3] = {n(rng), n(rng), n(rng)};
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    for (int k = 0; k < 3; ++k) {
      a[k] /= la;
      b[k] /= lb;
    }
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (d < -0.99) continue;  // opposite directions are outside the operation's domain
    const double s = std::sqrt(2 * (1 + d));
    const double ref[4] = {(a[1] * b[2] - a[2] * b[1]) / s, (a[2] * b[0] - a[0] * b[2]) / s,
                           (a[0] * b[1] - a[1] * b[0]) / s, s / 2};
    const Vector va{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), 0};
    const Vector vb{static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), 0};
    Vector q{};
    Quaternion::FromTwoVectors(q, va, vb);
    EXPECT_NEAR(q.x, ref[0], 2e-5);
    EXPECT_NEAR(q.y, ref[1], 2e-5);
    EXPECT_NEAR(q.z, ref[2], 2e-5);
    EXPECT_NEAR(q.w, ref[3], 2e-5);
    // The quaternion's matrix turns a onto b.
    Matrix m;
    m.SetRotationQuaternion(q);
    Vector turned{};
    m.TransformVector(turned, va);
    EXPECT_NEAR(turned.x, b[0], 1e-4);
    EXPECT_NEAR(turned.y, b[1], 1e-4);
    EXPECT_NEAR(turned.z, b[2], 1e-4);
  }
}

TEST(MatrixTest, RotationTranslationFromQuaternion) {
  const double half = 0.6;  // rotation of 1.2 rad about z
  const Vector q{0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
  Matrix fromQ, fromZ;
  fromQ.SetRotationTranslation(q, Vector{1, 2, 3, 0});
  fromZ.SetRotationZ(1.2f);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(fromQ.m[r][c], fromZ.m[r][c], 1e-6);
  EXPECT_EQ(fromQ.m[3][0], 1);
  EXPECT_EQ(fromQ.m[3][3], 1);
}

TEST(MatrixTest, LookAtMapsEyeToOriginAndTargetOntoMinusZ) {
  Matrix view;
  view.SetLookAt(Vector{1, 2, 3, 1}, Vector{4, 6, 3, 1}, Vector{0, 0, 1, 0});
  Vector p{};
  view.TransformPoint(p, Vector{1, 2, 3, 1});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  view.TransformPoint(p, Vector{4, 6, 3, 1});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_NEAR(p.z, -5, 1e-5);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Math
