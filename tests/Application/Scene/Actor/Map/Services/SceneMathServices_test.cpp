// The scene's vector, matrix and frustum services that the map and the
// renderer's culling share, against double-precision references: the
// textbook extraction of clip planes from a row-vector view-projection.

#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Culling/CullingFrustum.h"
#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace {

using YORB::Ulka::Engine::Dw::Renderer::FrustumPlanes;
using YORB::Ulka::Engine::Math::AABB;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// A left-handed perspective (row vectors, z in 0..w) times a translation.
Matrix Perspective() {
  const double fov = 1.0;
  const double aspect = 16.0 / 9.0;
  const double n = 0.5;
  const double f = 400.0;
  const double ys = 1.0 / std::tan(fov / 2);
  Matrix m{};
  m.m[0][0] = static_cast<float>(ys / aspect);
  m.m[1][1] = static_cast<float>(ys);
  m.m[2][2] = static_cast<float>(f / (f - n));
  m.m[2][3] = 1.0f;
  m.m[3][2] = static_cast<float>(-n * f / (f - n));
  // The view: camera at (3, -2, 5).
  Matrix view = Identity();
  view.m[3][0] = -3.0f;
  view.m[3][1] = 2.0f;
  view.m[3][2] = -5.0f;
  Matrix out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(view.m[r][k]) * m.m[k][c];
      out.m[r][c] = static_cast<float>(sum);
    }
  return out;
}

// Plane i of the textbook order used by the frustum record: column c3
// minus or plus column c0, c1, c2 (clip x <= w, x >= -w, y >= -w, -, y <= w,
// z <= w, z >= -w, -), normalised over all four components.
void Reference(const Matrix& m, int i, double out[4]) {
  static constexpr int kColumn[8] = {0, 0, 1, -1, 1, 2, 2, -1};
  static constexpr double kSign[8] = {-1, 1, 1, 0, -1, -1, 1, 0};
  double length = 0;
  for (int k = 0; k < 4; ++k) {
    out[k] = kColumn[i] < 0 ? 0.0 : m.m[k][3] + kSign[i] * m.m[k][kColumn[i]];
    length += out[k] * out[k];
  }
  if (length > 0)
    for (int k = 0; k < 4; ++k) out[k] /= std::sqrt(length);
}

TEST(FrustumPlanes, MatchTheTextbookExtraction) {
  const struct {
    const char* what;
    Matrix m;
  } cases[] = {{"identity", Identity()}, {"perspective", Perspective()}};
  for (const auto& c : cases) {
    FrustumPlanes planes;
    planes.Compute(c.m);
    for (int i = 0; i < 8; ++i) {
      double expected[4];
      Reference(c.m, i, expected);
      float got[4];
      planes.GetPlane(i, got);
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], expected[k], 2e-4) << c.what << " plane " << i << "." << k;
    }
  }
  FrustumPlanes identity;
  identity.Compute(Identity());
  float plane[4];
  identity.GetPlane(0, plane);
  EXPECT_NEAR(plane[0], -0.70710678, 1e-4);
  EXPECT_NEAR(plane[3], 0.70710678, 1e-4);
}

TEST(FrustumPlanes, BoxTests) {
  FrustumPlanes planes;
  planes.Compute(Identity());
  auto box = [](float cx, float cy, float cz, float e) {
    AABB b;
    b.min = {cx - e, cy - e, cz - e, 1};
    b.max = {cx + e, cy + e, cz + e, 1};
    return b;
  };
  EXPECT_TRUE(planes.TestBox(box(0, 0, 0, 0.5f)));
  EXPECT_FALSE(planes.TestBox(box(5, 0, 0, 1)));
  EXPECT_TRUE(planes.TestBox(box(2, 0, 0, 1)));  // touches x = 1: passes
  // Against the reference planes of a perspective: a box passes exactly when
  // no plane has it wholly outside.
  const Matrix m = Perspective();
  planes.Compute(m);
  for (float x = -400; x <= 400; x += 37) {
    for (float z = -50; z <= 450; z += 41) {
      const AABB b = box(x, -2, z, 3);
      bool inside = true;
      for (int i = 0; i < 8; ++i) {
        double p[4];
        Reference(m, i, p);
        const double d = p[0] * x + p[1] * -2 + p[2] * z + p[3] +
                         3 * (std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]));
        if (d < -1e-3) inside = false;
        if (std::fabs(d) < 1e-3) inside = inside && planes.TestBox(b);  // on the edge: either
      }
      EXPECT_EQ(planes.TestBox(b), inside) << x << " " << z;
    }
  }
}

TEST(SceneVectorMath, NormalizeCentreTranspose) {
  struct Case {
    Vector in;
    Vector expected;
  };
  for (const Case& c :
       {Case{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}}, Case{{3, 0, 4, 0}, {0.6f, 0, 0.8f, 0}}}) {
    Vector out{};
    c.in.Normalize4(out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5);
    EXPECT_NEAR(out.z, c.expected.z, 1e-5);
    EXPECT_NEAR(out.w, c.expected.w, 1e-5);
  }
  AABB box;
  box.min = {0, 0, 0, 0};
  box.max = {2, 4, 6, 8};
  Vector centre{};
  box.GetCenter(centre);
  EXPECT_EQ(centre.x, 1.0f);
  EXPECT_EQ(centre.y, 2.0f);
  EXPECT_EQ(centre.z, 3.0f);
  EXPECT_EQ(centre.w, 4.0f);
  Matrix m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = static_cast<float>(r * 4 + c);
  Matrix t{};
  m.Transpose(t);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[r][c], m.m[c][r]);
  m.Transpose(m);  // in place
  EXPECT_EQ(m.m[0][1], 4.0f);
}

}  // namespace
