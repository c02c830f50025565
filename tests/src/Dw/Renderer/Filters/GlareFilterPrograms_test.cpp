#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Filters/GlareFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

// The bright pass as written for the processor.
Float4 BrightPassReference(const Float4& c, float threshold, float saturation, float latitudeRcp, float ldr) {
  Float4 out{};
  if (ldr >= 1.0f) {
    const float m = std::max({c[0], c[1], c[2]});
    const float v[4] = {c[0], c[1], c[2], m};
    float p[4];
    for (int i = 0; i < 4; ++i) p[i] = Saturate(std::pow(v[i] / threshold, 32.0f) - 0.1f);
    for (int i = 0; i < 4; ++i) {
      const float g = v[i] * p[3];
      out[i] = (g + saturation * (p[i] - g)) * latitudeRcp;
    }
  } else {
    for (int i = 0; i < 3; ++i) out[i] = c[i] * ldr - threshold;
    out[3] = 1.0f;
  }
  return out;
}

struct BrightCase {
  const char* name;
  Float4 colour;
  float threshold, saturation, latitudeRcp, ldr;
};

TEST(GlareFilterProgramsTest, BrightPassMatchesTheFormula) {
  const BrightCase cases[] = {
      {"dark pixel gives nothing", {0.2f, 0.3f, 0.1f, 1.0f}, 0.75f, 1.0f, 1.0f / 0.75f, 1.0f},
      {"bright pixel, saturation 1 gives the weights",
       {0.9f, 0.76f, 0.5f, 1.0f},
       0.75f,
       1.0f,
       1.0f / 0.75f,
       1.0f},
      {"saturation 0 keeps the hue", {0.9f, 0.6f, 0.3f, 1.0f}, 0.75f, 0.0f, 1.0f / 0.75f, 1.0f},
      {"half saturation", {0.8f, 0.79f, 0.2f, 1.0f}, 0.75f, 0.5f, 1.0f, 1.0f},
      {"ldr scale below 1 subtracts", {0.9f, 0.6f, 0.3f, 0.2f}, 0.5f, 1.0f, 1.0f, 0.8f},
  };
  const auto code = GlarePrograms::BrightPassPixel();
  for (const BrightCase& c : cases) {
    ProgramRun run;
    run.constants = {{0, X(c.threshold)}, {1, X(c.saturation)}, {2, X(c.latitudeRcp)}, {3, X(c.ldr)}};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}};
    run.samplers[0] = [&c](float, float, float) { return c.colour; };
    ExpectNear(Pixel(code, run),
               BrightPassReference(c.colour, c.threshold, c.saturation, c.latitudeRcp, c.ldr), 1e-4f, c.name);
  }
}

// A texture whose value varies with the coordinate, so every tap position shows.
Float4 Ramp(float u, float v, float) {
  return Float4{u, v, u * v, 0.5f * u + 0.25f * v};
}

TEST(GlareFilterProgramsTest, BlurSumsNineWeightedTaps) {
  const float g = 1.2f, w = 1.0f / 40.0f;
  const Float4 f0{16 * g / 31, 4 * g / 31, 2 * g / 31, g / 31}, f1{0.5f * g / 31, 0, 0, 0};
  const Float4 o0{w, 0, 2 * w, 0}, o1{3 * w, 0, 4 * w, 0};
  ProgramRun run;
  run.constants = {{0, f0}, {1, f1}, {2, o0}, {3, o1}};
  const float t[2] = {0.4f, 0.6f};
  run.inputs = {{0, Float4{t[0], t[1], 0, 0}}};
  run.samplers[0] = Ramp;
  Float4 expected{};
  auto add = [&](float weight, float du, float dv) {
    const Float4 s = Ramp(t[0] + du, t[1] + dv, 0);
    for (int i = 0; i < 4; ++i) expected[i] += weight * s[i];
  };
  add(f0[0], 0, 0);
  for (int sign : {1, -1}) {
    add(f0[1], sign * o0[0], sign * o0[1]);
    add(f0[2], sign * o0[2], sign * o0[3]);
    add(f0[3], sign * o1[0], sign * o1[1]);
    add(f1[0], sign * o1[2], sign * o1[3]);
  }
  ExpectNear(Pixel(GlarePrograms::BlurPixel(), run), expected, 1e-5f, "blur");
  // The nine weights sum to the gain.
  EXPECT_NEAR(f0[0] + 2 * (f0[1] + f0[2] + f0[3] + f1[0]), g, 1e-5f);
}

TEST(GlareFilterProgramsTest, CompositeIsAScreenBlendOfTheGlareOverTheFrame) {
  struct Case {
    const char* name;
    Float4 source;
    float level;
    float blend, colourScaleRcp, ldr;
  };
  const Case cases[] = {
      {"no glare keeps the frame", {0.3f, 0.5f, 0.7f, 1.0f}, 0.0f, 0.15f, 1.0f, 1.0f},
      {"glare brightens", {0.3f, 0.5f, 0.7f, 1.0f}, 0.5f, 0.15f, 1.0f / 0.75f, 1.0f},
      {"saturated glare gives white", {0.1f, 0.2f, 0.3f, 1.0f}, 10.0f, 0.15f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, X(c.colourScaleRcp)}, {1, X(c.blend)}, {2, X(c.ldr)}};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}};
    run.samplers[0] = [&c](float, float, float) { return c.source; };
    for (int s = 1; s <= 6; ++s)
      run.samplers[s] = [&c, s](float, float, float) {
        return Splat(c.level * static_cast<float>(s) / 6.0f);
      };
    Float4 expected;
    const float sum = c.level * (1 + 2 + 3 + 4 + 5 + 6) / 6.0f;
    for (int i = 0; i < 4; ++i) {
      const float g = Saturate(c.blend * sum);
      const float s = Saturate(c.source[i] * c.colourScaleRcp * c.ldr);
      expected[i] = Saturate(g + s - g * s);
    }
    ExpectNear(Pixel(GlarePrograms::CompositePixel(), run), expected, 1e-5f, c.name);
  }
}

TEST(GlareFilterProgramsTest, CopyReturnsItsSample) {
  ProgramRun run;
  run.inputs = {{0, Float4{0.25f, 0.75f, 0, 0}}};
  run.samplers[0] = Ramp;
  ExpectNear(Pixel(GlarePrograms::CopyPixel(), run), Ramp(0.25f, 0.75f, 0), 1e-6f, "copy");
}

TEST(GlareFilterProgramsTest, GhostSumsTenScaledTintedSamples) {
  const float t[2] = {0.52f, 0.47f};
  ProgramRun run;
  run.constants = {{0, X(0.7f)}};
  run.inputs = {{0, Float4{t[0], t[1], 0, 0}}};
  run.samplers[0] = Ramp;
  Float4 expected{};
  for (const auto& g : GlarePrograms::kGhosts) {
    const float q = 0.5f - std::fabs(g.scale) * (std::fabs(t[0] - 0.5f) + std::fabs(t[1] - 0.5f));
    if (q < 0) continue;
    const Float4 s = Ramp(0.5f + g.scale * (t[0] - 0.5f), 0.5f + g.scale * (t[1] - 0.5f), 0);
    for (int i = 0; i < 3; ++i) expected[i] += s[i] * g.tint[i] * q;
  }
  for (int i = 0; i < 3; ++i) expected[i] *= 0.7f;
  expected[3] = 1.0f;
  ExpectNear(Pixel(GlarePrograms::GhostPixel(), run), expected, 1e-5f, "ghost");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
