#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Filters/DepthOfFieldFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

constexpr float kTexel[2] = {1.0f / 64.0f, 1.0f / 32.0f};
constexpr float kT[2] = {0.4f, 0.55f};

Float4 Colour(float u, float v, float) {
  return Float4{u, v, u * v, 0.3f + 0.5f * u * v};
}
// Depth grows across the screen, from 5 to about 200.
Float4 Depth(float u, float v, float) {
  return X(5.0f + 150.0f * u + 60.0f * v);
}

Float4 Tap(const Texture& tex, float du, float dv, float scale = 1.0f) {
  return tex(kT[0] + du * kTexel[0] * scale, kT[1] + dv * kTexel[1] * scale, 0);
}

TEST(DepthOfFieldFilterProgramsTest, NearPassAveragesColourAndTakesTheLargestNearAmount) {
  // Defaults: near blur limit 7, near focus end 15.
  const float m = -1.0f / 8.0f, bias = 1.0f - 7.0f * m, strength = 0.8f;
  ProgramRun run;
  run.constants = {
      {0, Float4{kTexel[0], kTexel[1], 0, 0}}, {1, Float4{m, bias, 0, 0}}, {2, Float4{strength, 1, 0, 0}}};
  run.inputs = {{0, Float4{kT[0], kT[1], 0, 0}}};
  // A depth near the camera so that the near amount is between 0 and 1.
  auto nearDepth = [](float u, float v, float) { return X(6.0f + 10.0f * u + 5.0f * v); };
  run.samplers[0] = Colour;
  run.samplers[1] = nearDepth;
  Float4 expected{};
  const float colourTaps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& o : colourTaps) {
    const Float4 s = Tap(Colour, o[0], o[1]);
    for (int i = 0; i < 3; ++i) expected[i] += 0.25f * s[i];
  }
  const float depthTaps[4][2] = {{-1.5f, -1.5f}, {0.5f, -1.5f}, {-1.5f, 0.5f}, {0.5f, 0.5f}};
  float best = 0;
  for (const auto& o : depthTaps)
    best = std::max(best, Saturate(Tap(nearDepth, o[0], o[1])[0] * m + bias) * strength);
  expected[3] = best;
  ExpectNear(Pixel(DepthOfFieldPrograms::NearPixel(), run), expected, 1e-5f, "near");
}

TEST(DepthOfFieldFilterProgramsTest, BlurWeighsThirteenTapsAndWidensTheAlpha) {
  ProgramRun run;
  run.constants = {{0, Float4{kTexel[0], kTexel[1], 0, 0}}};
  run.inputs = {{0, Float4{kT[0], kT[1], 0, 0}}};
  run.samplers[0] = Colour;
  Float4 sum{};
  auto add = [&](float w, float du, float dv) {
    const Float4 s = Tap(Colour, du, dv);
    for (int i = 0; i < 4; ++i) sum[i] += w * s[i];
  };
  add(0.5f, 0, 0);
  const float inner[4][2] = {{-0.5f, -1.5f}, {-1.5f, 0.5f}, {0.5f, 1.5f}, {1.5f, -0.5f}};
  for (const auto& o : inner) add(0.1f, o[0], o[1]);
  const float outer[8][2] = {{-2.5f, -1.5f}, {-1.5f, 2.5f}, {2.5f, 1.5f}, {1.5f, -2.5f},
                             {-0.5f, -3.5f}, {-3.5f, 0.5f}, {0.5f, 3.5f}, {3.5f, -0.5f}};
  for (const auto& o : outer) add(0.0125f, o[0], o[1]);
  const float centreAlpha = Tap(Colour, 0, 0)[3];
  Float4 expected = sum;
  expected[3] = 2.0f * std::max(sum[3], centreAlpha) - centreAlpha;
  ExpectNear(Pixel(DepthOfFieldPrograms::BlurPixel(), run), expected, 1e-5f, "blur");
}

TEST(DepthOfFieldFilterProgramsTest, FarPassMixesSharpLightBlurAndQuarterBlur) {
  // Defaults: far focus start 25, far blur limit 195.
  const float h = 1.0f / 170.0f, bias = -25.0f * h;
  struct Case {
    const char* name;
    float quarterAlpha;
  };
  const Case cases[] = {
      {"far amount from depth", 0.0f}, {"near amount dominates", 0.9f}, {"mid range", 0.2f}};
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, Float4{kTexel[0], kTexel[1], 0, 0}}, {1, Float4{h, bias, 0, 0}}, {2, X(1.0f)}};
    run.inputs = {{0, Float4{kT[0], kT[1], 0, 0}}};
    const Texture quarter = [&c](float u, float v, float) {
      return Float4{0.9f * v, 0.1f, u, c.quarterAlpha};
    };
    run.samplers[0] = quarter;
    run.samplers[1] = Colour;
    run.samplers[2] = Depth;
    Float4 light{};
    const float taps[5][2] = {{0, 0}, {-1.5f, 0.5f}, {-0.5f, -1.5f}, {0.5f, 1.5f}, {1.5f, -0.5f}};
    for (const auto& o : taps) {
      const Float4 s = Tap(Colour, o[0], o[1]);
      for (int i = 0; i < 4; ++i) light[i] += 0.2f * s[i];
    }
    const float far = Saturate(Depth(kT[0], kT[1], 0)[0] * h + bias);
    const Float4 b = quarter(kT[0], kT[1], 0);
    const float x = std::max(b[3], far);
    const float sharp = Saturate(1 - 3.3333333f * x), farW = Saturate(1.4285715f * x - 0.42857143f);
    const float mid = std::min(1 - farW, Saturate(3.3333333f * x));
    const Float4 frame = Tap(Colour, 0, 0);
    Float4 expected;
    for (int i = 0; i < 3; ++i) expected[i] = light[i] * mid + sharp * frame[i] + farW * b[i];
    expected[3] = 1.0f;
    ExpectNear(Pixel(DepthOfFieldPrograms::FarPixel(), run), expected, 1e-5f, c.name);
    EXPECT_NEAR(sharp + farW + mid, 1.0f, 1e-5f) << c.name;
  }
}

TEST(DepthOfFieldFilterProgramsTest, VertexProgramTransformsByTheMatrix) {
  ProgramRun run;
  // A scale by 2 and a move by (0.5, -0.25, 0).
  run.constants = {{0, Float4{2, 0, 0, 0}},
                   {1, Float4{0, 2, 0, 0}},
                   {2, Float4{0, 0, 1, 0}},
                   {3, Float4{0.5f, -0.25f, 0, 1}}};
  run.inputs = {{0, Float4{0.25f, 0.5f, 0, 1}}, {1, Float4{0.3f, 0.7f, 0, 0}}};
  const auto r = Execute(DepthOfFieldPrograms::Vertex(), run);
  ExpectNear(r.output[0], Float4{1.0f, 0.75f, 0, 1}, 1e-6f, "position");
  ExpectNear(r.output[1], Float4{0.3f, 0.7f, 0, 0}, 1e-6f, "texture coordinate");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
