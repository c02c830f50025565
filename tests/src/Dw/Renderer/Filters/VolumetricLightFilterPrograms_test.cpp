#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

Float4 Shade(float u, float v, float) {
  return Float4{u, v, 0.5f * u + 0.5f * v, 1.0f};
}

TEST(VolumetricLightFilterProgramsTest, MaskIsADiscWhereTheSceneIsSky) {
  struct Case {
    const char* name;
    float t[2];
    float depth;
  };
  const Case cases[] = {{"sky at the centre", {0.52f, 0.5f}, 900.0f},
                        {"sky at the rim", {0.6f, 0.45f}, 701.0f},
                        {"near geometry", {0.5f, 0.5f}, 300.0f},
                        {"partly sky", {0.55f, 0.55f}, 700.4f}};
  const Float4 centre{0.745f, 0.6f, 0.5f, 0}, edge{0.1f, 0.0f, 0.2f, 0};
  const Float4 light{0.5f, 0.5f, 0, 0}, aspect{1.3333f, 1, 0, 0}, param{0.5f, 0.4f, 700.0f, 0.2f};
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, centre}, {1, edge}, {2, aspect}, {3, param}, {4, light}};
    run.inputs = {{0, Float4{c.t[0], c.t[1], 0, 0}}};
    run.samplers[0] = [&c](float, float, float) { return X(c.depth); };
    const float dx = (c.t[0] - light[0]) * aspect[0], dy = (c.t[1] - light[1]) * aspect[1];
    const float k = Saturate(std::sqrt(dx * dx + dy * dy) / param[3]);
    const float m = Saturate(c.depth - param[2]);
    Float4 expected;
    for (int i = 0; i < 3; ++i) expected[i] = (centre[i] + k * (edge[i] - centre[i])) * m;
    expected[3] = 1;
    ExpectNear(Pixel(VolumetricLightPrograms::MaskPixel(), run), expected, 1e-5f, c.name);
  }
}

TEST(VolumetricLightFilterProgramsTest, RadialPassSmearsTowardsTheLight) {
  const Float4 light{0.7f, 1.3f, 0, 0}, param{0.6f, 0.45f, 700, 0.2f};
  const float t[2] = {0.2f, 0.3f};
  ProgramRun run;
  run.constants = {{0, light}, {1, param}};
  run.inputs = {{0, Float4{t[0], t[1], 0, 0}}};
  run.samplers[0] = Shade;
  const float L[2] = {Saturate(light[0]), Saturate(light[1])};
  Float4 c = Shade(t[0], t[1], 0);
  float w = param[1];
  for (int i = 1; i <= 8; ++i) {
    const float f = static_cast<float>(i) / 8.0f;
    const Float4 s = Shade(t[0] + f * (L[0] - t[0]), t[1] + f * (L[1] - t[1]), 0);
    for (int j = 0; j < 4; ++j) c[j] = w * s[j] + (1 - w) * c[j];
    w *= param[0];
  }
  c[3] = 1;
  ExpectNear(Pixel(VolumetricLightPrograms::RadialPixel(), run), c, 1e-5f, "radial");
}

TEST(VolumetricLightFilterProgramsTest, SmoothingWeighsFiveTapsAlongTheLightDirection) {
  const float t[2] = {0.3f, 0.6f}, light[2] = {0.8f, 0.2f}, step = 0.01f;
  ProgramRun run;
  for (int i = 0; i < 5; ++i) run.constants[i] = X(VolumetricLightFilter::kSmoothingWeight[i]);
  run.constants[5] = Float4{light[0], light[1], 0, 0};
  run.constants[6] = X(step);
  run.inputs = {{0, Float4{t[0], t[1], 0, 0}}};
  run.samplers[0] = Shade;
  const float dx = light[0] - t[0], dy = light[1] - t[1], len = std::sqrt(dx * dx + dy * dy);
  const float d[2] = {dx / len * step, dy / len * step};
  const float k[5] = {2, 1, 0, -1, -2};
  Float4 expected{};
  for (int i = 0; i < 5; ++i) {
    const Float4 s = Shade(t[0] + k[i] * d[0], t[1] + k[i] * d[1], 0);
    for (int j = 0; j < 3; ++j) expected[j] += VolumetricLightFilter::kSmoothingWeight[i] * s[j];
  }
  expected[3] = 1;
  ExpectNear(Pixel(VolumetricLightPrograms::SmoothingPixel(), run), expected, 1e-5f, "smoothing");
}

TEST(VolumetricLightFilterProgramsTest, CompositeRotatesAboutTheLightAndScreenBlends) {
  for (float theta : {0.0f, 0.08f, -0.1f, 4.0f}) {
    const Float4 p{0.6f, 0.4f, 1.7778f, theta};
    const float t[2] = {0.25f, 0.8f};
    ProgramRun run;
    run.constants = {{0, p}};
    run.inputs = {{0, Float4{0, 0, 0, 1}}, {1, Float4{t[0], t[1], 0, 0}}};
    const auto r = Execute(VolumetricLightPrograms::CompositeVertex(), run);
    const float L[2] = {Saturate(p[0]), Saturate(p[1])};
    const float dx = t[0] - L[0], dy = t[1] - L[1], a = p[2];
    const float wrapped = theta - 6.2831853f * std::floor((theta + 3.14159265f) / 6.2831853f);
    const float cs = std::cos(wrapped), sn = std::sin(wrapped);
    const Float4 expected{L[0] + (a * dx * cs + dy * sn) / a, L[1] + (-a * dx * sn + dy * cs), 0, 0};
    ExpectNear(r.output[2], expected, 1e-4f, "rotated coordinate", 2);
  }
  ProgramRun run;
  run.constants = {{0, X(0.6f)}};
  run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}, {1, Float4{0.5f, 0.5f, 0, 0}}};
  const Float4 frame{0.2f, 0.5f, 0.8f, 1}, shaft{0.5f, 0.5f, 0.1f, 1};
  run.samplers[1] = [&frame](float, float, float) { return frame; };
  run.samplers[0] = [&shaft](float, float, float) { return shaft; };
  Float4 expected;
  for (int i = 0; i < 3; ++i) {
    const float s = Saturate(shaft[i] + frame[i] - shaft[i] * frame[i]);
    expected[i] = frame[i] + 0.6f * (s - frame[i]);
  }
  expected[3] = 1;
  ExpectNear(Pixel(VolumetricLightPrograms::CompositePixel(), run), expected, 1e-5f, "composite");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
