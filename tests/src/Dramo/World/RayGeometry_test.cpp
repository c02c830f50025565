#include "src/Dramo/World/RayGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {
namespace {

// A rigid matrix from three Euler angles and a position, in double for the
// reference and as floats for the routine.
struct Placement {
  double r[3][3];
  double p[3];
  Matrix AsMatrix() const {
    Matrix m{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(r[i][j]);
    for (int j = 0; j < 3; ++j) m.m[3][j] = static_cast<float>(p[j]);
    m.m[3][3] = 1.0f;
    return m;
  }
};

Placement RandomPlacement(std::mt19937& rng) {
  std::uniform_real_distribution<double> angle(-3.0, 3.0), at(-50.0, 50.0);
  const double x = angle(rng), y = angle(rng), z = angle(rng);
  const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
               sz = std::sin(z);
  Placement out{{{cy * cz, cy * sz, -sy},
                 {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                 {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}},
                {at(rng), at(rng), at(rng)}};
  return out;
}

// The mesh ray's local ray: the origin and the unit direction in the mesh's
// unscaled space against the same mapping in double precision, for scales
// with and without mirroring; a direction the matrix maps to zero stays zero.
TEST(RayGeometry, TransformRayNormalizedIntoAScaledMeshSpace) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-20.0, 20.0);
  const double scales[][3] = {{1, 1, 1}, {2, 0.5, 3}, {-1, 1, 1}, {0.25, -4, -2}};
  for (const auto& s : scales) {
    for (int i = 0; i < 200; ++i) {
      const Placement place = RandomPlacement(rng);
      const double o[3] = {u(rng), u(rng), u(rng)};
      const double d[3] = {u(rng), u(rng), u(rng)};
      const Matrix inverse = InverseScaledMatrix(
          place.AsMatrix(),
          Vector{static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]), 1});
      Vector lo, ld;
      TransformRayNormalized(inverse, Vector{float(o[0]), float(o[1]), float(o[2]), 1},
                             Vector{float(d[0]), float(d[1]), float(d[2]), 0}, lo, ld);
      double refO[3], refD[3], length = 0;
      for (int j = 0; j < 3; ++j) {
        refO[j] = refD[j] = 0;
        for (int k = 0; k < 3; ++k) {
          refO[j] += (o[k] - place.p[k]) * place.r[j][k];
          refD[j] += d[k] * place.r[j][k];
        }
        refO[j] /= s[j];
        refD[j] /= s[j];
        length += refD[j] * refD[j];
      }
      length = std::sqrt(length);
      const float got[2][3] = {{lo.x, lo.y, lo.z}, {ld.x, ld.y, ld.z}};
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(got[0][j], refO[j], 1e-4 * (1 + std::fabs(refO[j])));
        EXPECT_NEAR(got[1][j], refD[j] / length, 1e-5);
      }
      EXPECT_EQ(lo.w, 1.0f);
      EXPECT_EQ(ld.w, 0.0f);
    }
  }
  Vector lo, ld;
  TransformRayNormalized(InverseScaledMatrix(RandomPlacement(rng).AsMatrix(), Vector{1, 1, 1, 1}),
                         Vector{1, 2, 3, 1}, Vector{0, 0, 0, 0}, lo, ld);
  EXPECT_EQ(ld.x, 0.0f);
  EXPECT_EQ(ld.y, 0.0f);
  EXPECT_EQ(ld.z, 0.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
