#include <gtest/gtest.h>

#include <cmath>

#include "src/Math/TextureProjection.h"

namespace YORB::Ulka::Engine::Math {
namespace {

// A view-space point projected and divided, computed in double precision from
// the definition of a right-handed perspective: x' = cot(fov/2) / aspect * x /
// -z, y' = cot(fov/2) * y / -z, depth 0 at -near and 1 at -far, hyperbolic in
// between: depth = f (z + n) / (z (f - n)) for z = view z.
struct Projected {
  double x, y, depth;
};

Projected Reference(double fov, double aspect, double n, double f, double x, double y, double z) {
  const double c = 1.0 / std::tan(fov / 2.0);
  return {c / aspect * x / -z, c * y / -z, f * (z + n) / (z * (f - n))};
}

struct Case {
  const char* name;
  float fov, aspect, nearDistance, farDistance;
  float x, y, z;
};

const Case kCases[] = {
    {"square ninety degrees on the near plane", 1.5707964f, 1.0f, 0.1f, 2000.0f, 0.05f, -0.1f, -0.1f},
    {"square ninety degrees on the far plane", 1.5707964f, 1.0f, 100.0f, 10000.0f, 3000.0f, 0.0f, -10000.0f},
    {"wide camera in the middle", 0.8f, 16.0f / 9.0f, 0.5f, 300.0f, 4.0f, -2.0f, -20.0f},
    {"narrow projector", 0.2f, 1.0f, 9.0f, 21.0f, 0.5f, 0.5f, -15.0f},
    {"cut camera of forty degrees", 0.6981317f, 1.5f, 1.0f, 50.0f, -3.0f, 1.0f, -7.5f},
};

class TextureProjectionTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextureProjectionTest, ProjectsAsTheRightHandedPerspectiveWithDepthZeroToOne) {
  const Case& c = GetParam();
  Matrix m;
  MakeTextureProjectionMatrix(m, c.fov, c.aspect, c.nearDistance, c.farDistance);
  Vector clip;
  m.TransformPoint(clip, Vector{c.x, c.y, c.z, 1.0f});
  const Projected expected = Reference(c.fov, c.aspect, c.nearDistance, c.farDistance, c.x, c.y, c.z);
  EXPECT_NEAR(clip.w, -c.z, 1e-5 * std::fabs(c.z)) << c.name;
  EXPECT_NEAR(clip.x / clip.w, expected.x, 1e-5) << c.name;
  EXPECT_NEAR(clip.y / clip.w, expected.y, 1e-5) << c.name;
  EXPECT_NEAR(clip.z / clip.w, expected.depth, 1e-5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureProjectionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::to_string(info.index);
                         });

TEST(TextureProjection, NearAndFarPlanesMapToZeroAndOneAndTheLayoutIsThePerspectiveTimesTheRemap) {
  Matrix m;
  MakeTextureProjectionMatrix(m, 1.5707964f, 1.0f, 100.0f, 10000.0f);
  // Only the z column changes against the -1..1 form: m22 = f / (n - f), m32 = nf / (n - f).
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(m.m[2][2], 10000.0f / (100.0f - 10000.0f));
  EXPECT_FLOAT_EQ(m.m[2][3], -1.0f);
  EXPECT_FLOAT_EQ(m.m[3][2], 100.0f * 10000.0f / (100.0f - 10000.0f));
  EXPECT_FLOAT_EQ(m.m[3][3], 0.0f);
  for (int i : {0, 1}) {
    EXPECT_EQ(m.m[i][2], 0.0f);
    EXPECT_EQ(m.m[i][3], 0.0f);
    EXPECT_EQ(m.m[3][i], 0.0f);
    EXPECT_EQ(m.m[2][i], 0.0f);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Math
