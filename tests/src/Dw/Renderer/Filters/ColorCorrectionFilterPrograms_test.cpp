#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

// Haeberli, "Matrix Operations for Image Processing" (1993): the saturation
// matrix with the luminance weights 0.3086, 0.6094, 0.0820, rows = the
// contributions of r, g and b.
void HaeberliSaturation(float s, float (&m)[3][3]) {
  const float w[3] = {0.3086f, 0.6094f, 0.0820f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = (1.0f - s) * w[i] + (i == j ? s : 0.0f);
}

// A rotation of colours about the grey axis by the angle (Rodrigues' formula
// applied to row vectors), the rotation Haeberli's hue matrix performs.
void GreyAxisRotation(float degrees, float (&m)[3][3]) {
  const double t = degrees * 3.14159265358979 / 180.0;
  const double c = std::cos(t), s = std::sin(t), k = 1.0 / std::sqrt(3.0);
  const double axis[3] = {k, k, k};
  for (int i = 0; i < 3; ++i) {
    double v[3] = {0, 0, 0};
    v[i] = 1;  // image of basis vector i is row i
    const double cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                             axis[0] * v[1] - axis[1] * v[0]};
    const double dot = axis[i];
    for (int j = 0; j < 3; ++j)
      m[i][j] = static_cast<float>(v[j] * c + cross[j] * s + axis[j] * dot * (1 - c));
  }
}

TEST(ColorCorrectionFilterTest, SaturationMatrixIsHaeberlis) {
  for (float saturation : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f}) {
    const ColourMatrix m = ColorCorrectionFilter::BuildSaturationMatrix(saturation);
    float ref[3][3];
    HaeberliSaturation(1.0f + saturation, ref);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], ref[i][j], 1e-6f) << saturation << " " << i << j;
  }
}

TEST(ColorCorrectionFilterTest, HueMatrixRotatesAboutTheGreyAxis) {
  for (float hue : {0.0f, 30.0f, 120.0f, 200.0f, -45.0f}) {
    const ColourMatrix m = ColorCorrectionFilter::BuildHueMatrix(hue);
    float ref[3][3];
    GreyAxisRotation(hue, ref);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], ref[i][j], 1e-5f) << hue << " " << i << j;
    EXPECT_NEAR(m.m[3][0], 0.0f, 1e-6f);
  }
  // 120 degrees takes pure red to pure green.
  const ColourMatrix m = ColorCorrectionFilter::BuildHueMatrix(120.0f);
  EXPECT_NEAR(m.m[0][0], 0.0f, 1e-5f);
  EXPECT_NEAR(m.m[0][1], 1.0f, 1e-5f);
  EXPECT_NEAR(m.m[0][2], 0.0f, 1e-5f);
}

TEST(ColorCorrectionFilterTest, ContrastKeepsMidGrey) {
  struct Case {
    float contrast, scale, add;
  };
  const Case cases[] = {{0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.5f}, {0.5f, 2.0f, -0.5f}, {-0.5f, 0.5f, 0.25f}};
  for (const Case& c : cases) {
    const ColourMatrix m = ColorCorrectionFilter::BuildContrastMatrix(c.contrast);
    EXPECT_NEAR(m.m[0][0], c.scale, 1e-6f) << c.contrast;
    EXPECT_NEAR(m.m[3][0], c.add, 1e-6f) << c.contrast;
    EXPECT_NEAR(0.5f * m.m[1][1] + m.m[3][1], 0.5f, 1e-6f) << c.contrast;
  }
}

// Contrast 1 and its neighbours against the formula in double: scale
// 1 / (1 - 2k) and add -scale * k above 0, with k = contrast / 2. Contrast 1
// itself has no value there; it takes the slope of the float just below it.
TEST(ColorCorrectionFilterTest, ContrastNearOneAgainstDoubleReference) {
  const float belowOne = std::nextafter(1.0f, 0.0f);
  struct Case {
    const char* name;
    float contrast;
    float reference;  // the contrast the double formula is evaluated at
  };
  const Case cases[] = {
      {"0.9", 0.9f, 0.9f},
      {"0.999", 0.999f, 0.999f},
      {"0.99999", 0.99999f, 0.99999f},
      {"just below 1", belowOne, belowOne},
      {"1", 1.0f, belowOne},
      {"just above 1", std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 2.0f)},
      {"1.5", 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    const ColourMatrix m = ColorCorrectionFilter::BuildContrastMatrix(c.contrast);
    const double k = static_cast<double>(c.reference) / 2.0;
    const double scale = 1.0 / (1.0 - 2.0 * k);
    const double add = -scale * k;
    ASSERT_TRUE(std::isfinite(m.m[0][0]) && std::isfinite(m.m[3][0])) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.m[i][i], scale, std::fabs(scale) * 1e-6) << c.name;
      EXPECT_NEAR(m.m[3][i], add, std::fabs(add) * 1e-6) << c.name;
    }
    // Mid-grey stays, to within the float spacing of the terms.
    const double grey = 0.5 * m.m[1][1] + static_cast<double>(m.m[3][1]);
    EXPECT_NEAR(grey, 0.5, std::fabs(scale) * 1e-7 + 1e-6) << c.name;
  }
  // Full contrast: one step of an 8-bit channel off grey is black or white.
  const ColourMatrix full = ColorCorrectionFilter::BuildContrastMatrix(1.0f);
  EXPECT_LT(Saturate((0.5f - 1.0f / 255) * full.m[0][0] + full.m[3][0]), 1e-6f);
  EXPECT_GT(Saturate((0.5f + 1.0f / 255) * full.m[0][0] + full.m[3][0]), 1.0f - 1e-6f);
}

TEST(ColorCorrectionFilterTest, DefaultSettingsGiveTheIdentity) {
  ColourMatrix m = ColorCorrectionFilter::BuildHueMatrix(0) *
                   ColorCorrectionFilter::BuildSaturationMatrix(0) *
                   ColorCorrectionFilter::BuildOffsetMatrix(0) * ColorCorrectionFilter::BuildGainMatrix(0) *
                   ColorCorrectionFilter::BuildContrastMatrix(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
}

// The colour transform program against saturate(c . M) for the composed matrix.
TEST(ColorCorrectionFilterTest, TransformProgramAppliesTheMatrix) {
  const ColourMatrix m =
      ColorCorrectionFilter::BuildHueMatrix(40.0f) * ColorCorrectionFilter::BuildSaturationMatrix(-0.3f) *
      ColorCorrectionFilter::BuildOffsetMatrix(0.05f) * ColorCorrectionFilter::BuildGainMatrix(0.2f) *
      ColorCorrectionFilter::BuildContrastMatrix(0.3f);
  const Float4 colours[] = {{0.2f, 0.4f, 0.6f, 1}, {1, 0, 0, 0.3f}, {0.9f, 0.95f, 0.99f, 1}, {0, 0, 0, 1}};
  for (const Float4& c : colours) {
    ProgramRun run;
    for (int i = 0; i < 4; ++i) run.constants[i] = Float4{m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}};
    run.samplers[0] = [&c](float, float, float) { return c; };
    Float4 expected;
    for (int j = 0; j < 3; ++j)
      expected[j] = Saturate(c[0] * m.m[0][j] + c[1] * m.m[1][j] + c[2] * m.m[2][j] + m.m[3][j]);
    expected[3] = 1;
    ExpectNear(Pixel(ColorCorrectionPrograms::TransformPixel(), run), expected, 1e-5f, "transform");
  }
}

TEST(ColorCorrectionFilterTest, SaturationMinusOneGivesLuminance) {
  const ColourMatrix m = ColorCorrectionFilter::BuildSaturationMatrix(-1.0f);
  const float c[3] = {0.2f, 0.7f, 0.4f};
  const float luminance = 0.3086f * c[0] + 0.6094f * c[1] + 0.0820f * c[2];
  for (int j = 0; j < 3; ++j)
    EXPECT_NEAR(c[0] * m.m[0][j] + c[1] * m.m[1][j] + c[2] * m.m[2][j], luminance, 1e-6f);
}

// The LUT program: table lookup per channel and the vignette.
Float4 LutReference(const Float4& c, float t1x, float t1y, const Float4& v, float (*curve)(float)) {
  float g[3];
  for (int i = 0; i < 3; ++i) g[i] = curve(c[i]);
  const float vig =
      std::pow(1.0f - v[2] * Saturate(2.0f * Saturate(t1x * t1x + t1y * t1y + v[0] - 1.0f)), v[1]);
  const int mode = static_cast<int>(v[3]);
  Float4 out;
  for (int i = 0; i < 3; ++i)
    out[i] = mode == 0 ? vig * g[i] + (1 - vig) * g[i] * g[i] * g[i] : g[i] + (1 - vig);
  out[3] = 1;
  return out;
}

float Curve(float x) {
  return std::sqrt(x);
}

TEST(LUTColorCorrectionFilterTest, LookUpProgramMapsChannelsAndVignettes) {
  struct Case {
    const char* name;
    float t1[2];
    Float4 value;
  };
  const Case cases[] = {
      {"centre untouched", {0.1f, 0.2f}, {0.1f, 1.5f, 0.25f, 0}},
      {"corner darkened", {0.95f, 0.9f}, {0.1f, 1.5f, 0.25f, 0}},
      {"corner brightened", {0.95f, 0.9f}, {0.1f, 1.5f, 0.25f, 1}},
      {"mode -1 brightens too", {0.95f, 0.9f}, {0.1f, 1.5f, 0.25f, -1}},
      {"full strength", {1.0f, 1.0f}, {0.5f, 2.0f, 1.0f, 0}},
  };
  const Float4 colour{0.25f, 0.49f, 0.81f, 1};
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, c.value}};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}, {1, Float4{c.t1[0], c.t1[1], 0, 0}}};
    run.samplers[0] = [&colour](float, float, float) { return colour; };
    run.samplers[1] = [](float u, float, float) { return Splat(Curve(u)); };
    ExpectNear(Pixel(ColorCorrectionPrograms::LookUpPixel(), run),
               LutReference(colour, c.t1[0], c.t1[1], c.value, Curve), 1e-4f, c.name);
  }
}

TEST(LUTColorCorrectionFilterTest, VertexProgramsMakeTheSecondCoordinate) {
  ProgramRun run;
  run.constants = {{0, X(0.5625f)}};
  run.inputs = {{0, Float4{-1, 1, 0, 1}}, {1, Float4{0.25f, 0.75f, 0, 0}}};
  const auto r = Execute(ColorCorrectionPrograms::LookUpVertex(), run);
  ExpectNear(r.output[2], Float4{-0.5f, 0.5f * 0.5625f, 0, 0}, 1e-6f, "t1", 2);
  ExpectNear(r.output[0], Float4{-1, 1, 0, 1}, 1e-6f, "position");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
