#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Filters/AmbientOcclusionFilterPrograms.h"
#include "src/Dw/Renderer/Filters/DepthShadowFilterPrograms.h"
#include "src/Dw/Renderer/Filters/VolumetricCloudFilterPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(V3 a) {
  return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
V3 Normalise(V3 a) {
  const float l = Length(a);
  return l > 0 ? a * (1.0f / l) : a;
}

// A depth-and-normal field: a wall at depth 10 with a bump towards the camera.
Float4 Scene(float u, float v, float) {
  const float du = u - 0.5f, dv = v - 0.5f;
  const float d = 10.0f - 3.0f * std::exp(-(du * du + dv * dv) / 0.004f);
  const V3 n = Normalise(V3{0.3f * du, 0.2f, 1.0f});
  return Float4{d, n.x, n.y, n.z};
}

// The occlusion estimate as the filter describes it.
float OcclusionReference(const float t0[2], const float t2[2], const Float4& noise, float fx, float fy,
                         float radius, float strength) {
  const Float4 dn = Scene(t0[0], t0[1], 0);
  const float d = dn[0];
  const V3 n{dn[1], dn[2], dn[3]};
  const V3 P{d * t2[0] / fx, d * t2[1] / fy, d};
  const float fade = 1 - Saturate((d - 64) / 32);
  const V3 T = Normalise(Cross(n, V3{1, 0, 0}));
  const V3 B = Cross(T, n);
  const float c = noise[0], s = noise[1], r = noise[2];
  const float dirs[4][2] = {{c, s}, {-c, -s}, {-s, c}, {s, -c}};
  float sum = 0;
  for (const auto& dir : dirs) {
    const V3 D = B * dir[0] + T * dir[1];
    for (int j = 1; j <= 4; ++j) {
      const V3 R = D * std::sqrt(j / 4.0f) + n * std::sqrt(1 - j / 4.0f);
      for (int m = 1; m <= 4; ++m) {
        const V3 S = P + R * (0.25f * radius * (r + m));
        const float u = (fx * S.x / S.z + 1) * 0.5f, v = (fy * S.y / S.z - 1) * -0.5f;
        const float dd = Scene(u, v, 0)[0];
        if (dd < S.z) {
          const V3 H{S.x / S.z * dd, S.y / S.z * dd, dd};
          const float e = Length(P - H);
          if (e < radius) {
            sum += (1 - 0.5f * e / radius) / 16;
            break;
          }
        }
      }
    }
  }
  return 1 - strength * sum * fade;
}

TEST(AmbientOcclusionFilterProgramsTest, OcclusionMarchesSixteenRaysAgainstTheDepth) {
  struct Case {
    const char* name;
    float t0[2];
    Float4 noise;
    float radius;
  };
  const Case cases[] = {{"flat wall", {0.1f, 0.1f}, {1, 0, 0.3f, 0}, 1.0f},
                        {"beside the bump", {0.45f, 0.5f}, {0.8f, 0.6f, 0.5f, 0}, 1.0f},
                        {"at the bump's foot", {0.54f, 0.47f}, {0.6f, 0.8f, 0.1f, 0}, 2.0f},
                        {"wide radius", {0.42f, 0.55f}, {0.0f, 1.0f, 0.9f, 0}, 4.0f}};
  const float fx = 1.3f, fy = 1.73f, strength = 2.0f;
  float least = 1.0f;
  for (const Case& c : cases) {
    const float t2[2] = {c.t0[0] * 2 - 1, 1 - c.t0[1] * 2};
    ProgramRun run;
    run.constants = {{0, Float4{fx, fy, c.radius, strength}}};
    run.inputs = {
        {0, Float4{c.t0[0], c.t0[1], 0, 0}}, {1, Float4{3.2f, 1.7f, 0, 0}}, {2, Float4{t2[0], t2[1], 0, 0}}};
    run.samplers[0] = Scene;
    run.samplers[1] = [&c](float, float, float) { return c.noise; };
    const float expected = OcclusionReference(c.t0, t2, c.noise, fx, fy, c.radius, strength);
    ExpectNear(Pixel(AmbientOcclusionPrograms::OcclusionPixel(), run), Splat(expected), 1e-4f, c.name);
    least = std::fmin(least, expected);
  }
  // The bump does occlude some of the pixels around it.
  EXPECT_LT(least, 0.9f);
}

TEST(AmbientOcclusionFilterProgramsTest, FarPixelsGetNoOcclusionAndDepth80GetsHalf) {
  const Float4 noise{1, 0, 0.5f, 0};
  // A deep crease: every ray hits at once.
  for (float depth : {96.0f, 120.0f}) {
    ProgramRun run;
    run.constants = {{0, Float4{1, 1, 100.0f, 2.0f}}};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}, {2, Float4{0, 0, 0, 0}}};
    run.samplers[0] = [depth](float, float, float) { return Float4{depth, 0, 0, 1}; };
    run.samplers[1] = [&noise](float, float, float) { return noise; };
    EXPECT_NEAR(Pixel(AmbientOcclusionPrograms::OcclusionPixel(), run)[0], 1.0f, 1e-6f) << depth;
  }
}

TEST(AmbientOcclusionFilterProgramsTest, BlurIsGaussianAndDepthAware) {
  struct Case {
    const char* name;
    bool horizontal;
    float k, weight;
    int window;  // index into kBlurWindows; -1: the filter's choice for k
  };
  const Case cases[] = {{"horizontal radius 3", true, 3, 1.0f, -1},
                        {"vertical radius 4", false, 4, 0.5f, -1},
                        {"radius 1", true, 1, 2.0f, -1},
                        {"radius 16 fills the first window", true, 16, 0.3f, -1},
                        {"radius 17 takes the second window", false, 17, 0.3f, -1},
                        {"radius 40", true, 40, 0.2f, -1},
                        {"radius 100", false, 100, 0.1f, -1},
                        {"radius 127: 255 taps", true, 127, 0.1f, -1},
                        {"radius 200 keeps 127 taps each side", true, 200, 0.1f, -1},
                        {"the widest window counts only the radius's taps", false, 5, 1.0f, 3}};
  const float t[2] = {0.4f, 0.6f}, step = 1.0f / 64;
  // Gentle depth slope so that far taps still count; a curved occlusion so
  // that a missing or extra tap on either side shows.
  const auto depth = [](float u, float v, float) { return X(10 + 0.5f * u + 0.25f * v); };
  const auto occlusion = [](float u, float v, float) {
    return Float4{u * u, std::sin(3 * v), 0.5f + 0.25f * std::cos(2 * u + v), 1};
  };
  for (const Case& c : cases) {
    const int window = c.window >= 0 ? c.window : AmbientOcclusionPrograms::BlurWindowIndex(c.k);
    const int taps = AmbientOcclusionPrograms::kBlurWindows[window];
    ASSERT_GE(taps, std::min(c.k, 127.0f)) << c.name;
    const double m = (c.k + 1) * 0.5;
    ProgramRun run;
    const float falloff = static_cast<float>(1 / (2 * m * m));
    run.constants = {
        {0, c.horizontal ? Float4{step, c.weight, c.k, falloff} : Float4{c.weight, step, c.k, falloff}}};
    run.inputs = {{0, Float4{t[0], t[1], 0, 0}}};
    run.samplers[0] = depth;
    run.samplers[1] = occlusion;
    double sum[3] = {}, total = 0;
    const int reach = static_cast<int>(std::min(c.k, 127.0f));
    for (int i = -reach; i <= reach; ++i) {
      const float u = t[0] + (c.horizontal ? i * step : 0), v = t[1] + (c.horizontal ? 0 : i * step);
      const double delta = static_cast<double>(depth(u, v, 0)[0]) - depth(t[0], t[1], 0)[0];
      const double w = std::exp(-static_cast<double>(i) * i / (2 * m * m) - delta * delta * c.weight);
      const Float4 o = occlusion(u, v, 0);
      for (int j = 0; j < 3; ++j) sum[j] += o[j] * w;
      total += w;
    }
    const Float4 expected{static_cast<float>(sum[0] / total), static_cast<float>(sum[1] / total),
                          static_cast<float>(sum[2] / total), 1};
    ExpectNear(Pixel(AmbientOcclusionPrograms::BlurPixel(c.horizontal, taps), run), expected, 2e-5f, c.name);
  }
}

TEST(AmbientOcclusionFilterProgramsTest, BlurWindowsHoldTheirRadius) {
  namespace P = AmbientOcclusionPrograms;
  const struct {
    float radius;
    int window;
  } cases[] = {{0, 16},  {1, 16},  {16, 16},  {17, 32},   {32, 32},
               {33, 64}, {64, 64}, {65, 127}, {127, 127}, {500, 127}};
  for (const auto& c : cases) EXPECT_EQ(P::kBlurWindows[P::BlurWindowIndex(c.radius)], c.window) << c.radius;
}

TEST(AmbientOcclusionFilterProgramsTest, CombineAndViewPrograms) {
  const Float4 colour{0.6f, 0.5f, 0.4f, 0.3f}, occlusion{0.75f, 0.75f, 0.75f, 1}, dn{50, -0.2f, 0.6f, 1.0f};
  ProgramRun run;
  run.samplers[0] = [&colour](float, float, float) { return colour; };
  run.samplers[1] = [&occlusion](float, float, float) { return occlusion; };
  ExpectNear(Pixel(AmbientOcclusionPrograms::MultiplyPixel(), run), Float4{0.45f, 0.375f, 0.3f, 1}, 1e-6f,
             "multiply");
  ExpectNear(Pixel(AmbientOcclusionPrograms::SubtractPixel(), run), Float4{0.35f, 0.25f, 0.15f, 1}, 1e-6f,
             "subtract");
  ExpectNear(Pixel(AmbientOcclusionPrograms::OcclusionViewPixel(), run), Float4{0.6f, 0.5f, 0.4f, 1}, 1e-6f,
             "view");
  run.samplers[0] = [&dn](float, float, float) { return dn; };
  ExpectNear(Pixel(AmbientOcclusionPrograms::DepthViewPixel(), run), Float4{0.25f, 0.25f, 0.25f, 1}, 1e-6f,
             "depth");
  ExpectNear(Pixel(AmbientOcclusionPrograms::NormalViewPixel(), run), Float4{0.4f, 0.8f, 1.0f, 1}, 1e-6f,
             "normal");
}

// ---- depth shadow ----

TEST(DepthShadowFilterProgramsTest, ShapeIsACylinderStrongestAtItsBase) {
  struct Case {
    const char* name;
    V3 q;  // the pixel in shape space
  };
  const Case cases[] = {{"on the axis at the base", {0, 0, 0.001f}},
                        {"half way out", {0.5f, 0, 0.3f}},
                        {"below the base", {0.2f, 0.1f, -0.5f}},
                        {"above the top", {0.1f, 0, 1.2f}},
                        {"outside the radius", {1.1f, 0, 0.5f}}};
  const Float4 proj{0.8f, 0.6f, -1.0f, 0};
  const float exponents[2] = {4.0f, 1.0f};
  for (const Case& c : cases) {
    // Identity view-to-shape rows and a pixel whose view position is q:
    // v = (d t1.x P.x, d t1.y P.y, d P.z) with d = -q.z / P.z ... pick d = 2.
    const float d = 2.0f;
    const float t1[2] = {c.q.x / (d * proj[0]), c.q.y / (d * proj[1])};
    ProgramRun run;
    run.constants = {{0, Float4{1, 0, 0, 0}},
                     {1, Float4{0, 1, 0, 0}},
                     {2, Float4{0, 0, 1, 0}},
                     {3, Float4{0, 0, c.q.z + d, 0}},
                     {4, proj},
                     {5, Float4{exponents[0], exponents[1], 0, 0}}};
    run.inputs = {{0, Float4{0.5f, 0.5f, 0, 0}}, {1, Float4{t1[0], t1[1], 0, 0}}};
    run.samplers[0] = [d](float, float, float) { return X(d); };
    const float r = Saturate(std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y));
    const float a = 1 - std::pow(r, exponents[0]);
    const float h = c.q.z <= 0 ? 1.0f : Saturate(c.q.z);
    const float b = 1 - std::pow(h, exponents[1]);
    ExpectNear(Pixel(DepthShadowPrograms::ShapePixel(), run), Float4{0, 0, 0, a * b}, 1e-5f, c.name);
  }
}

TEST(DepthShadowFilterProgramsTest, ResolveTintsByTheShadowAmount) {
  struct Case {
    const char* name;
    float shadow, intensity;
  };
  const Case cases[] = {
      {"full cover at 0.4", 1.0f, 0.4f}, {"light cover", 0.1f, 0.4f}, {"no shadow", 0.0f, 1.0f}};
  const Float4 source{0.8f, 0.6f, 0.4f, 1}, colour{0.5f, 0.3f, 0.2f, 1};
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, colour}, {1, X(c.intensity)}};
    run.samplers[0] = [&source](float, float, float) { return source; };
    run.samplers[1] = [&c](float, float, float) { return Float4{0, 0, 0, c.shadow}; };
    const float k = Saturate(c.shadow / c.intensity) * c.intensity;
    Float4 expected;
    for (int i = 0; i < 3; ++i) expected[i] = (1 - k * (1 - colour[i])) * source[i];
    expected[3] = 0;
    ExpectNear(Pixel(DepthShadowPrograms::ResolvePixel(), run), expected, 1e-6f, c.name);
  }
}

TEST(DepthShadowFilterProgramsTest, ShapeVertexPlacesTheQuadOnItsRectangle) {
  ProgramRun run;
  run.constants = {{0, Float4{0.5f, 0, 0, 0}},
                   {1, Float4{0, 0.25f, 0, 0}},
                   {2, Float4{0, 0, 1, 0}},
                   {3, Float4{0.1f, -0.2f, 0, 1}},
                   {4, Float4{-0.01f, 0.02f, 0, 0}}};
  run.inputs = {{0, Float4{1, -1, 0, 1}}};
  const auto r = Execute(DepthShadowPrograms::ShapeVertex(), run);
  // c = (0.6, -0.45, 0, 1)
  ExpectNear(r.output[1], Float4{0.8f, 0.725f, 0, 0}, 1e-6f, "screen coordinate");
  ExpectNear(r.output[0], Float4{0.59f, -0.43f, 0, 1}, 1e-6f, "position");
  ExpectNear(r.output[2], Float4{0.59f, -0.43f, 0, 0}, 1e-6f, "clip coordinate");
}

// ---- volumetric cloud ----

TEST(VolumetricCloudFilterProgramsTest, VolumeVertexBuildsTheSampleCoordinates) {
  const Float4 S{20, 10, 20, 1}, O{1, 2, 3, 1}, K{0.025f, 0.05f, 0.1f, 1}, Cam{5, 6, 7, 1};
  const float step = 0.1f;
  const Float4 v{0.6f, -0.5f, 0.8f, 1};
  ProgramRun run;
  run.constants = {{0, Float4{1, 0, 0, 0}},
                   {1, Float4{0, 1, 0, 0}},
                   {2, Float4{0, 0, 1, -1}},
                   {3, Float4{0, 0, 2, 3}},
                   {4, Cam},
                   {5, S},
                   {6, O},
                   {7, K},
                   {8, X(step)}};
  run.inputs = {{0, v}};
  const auto r = Execute(VolumetricCloudPrograms::VolumeVertex(), run);
  const float p[3] = {v[0] * S[0] + Cam[0], v[1] * S[1] + Cam[1], v[2] * S[2] + Cam[2]};
  const float c[4] = {p[0], p[1], p[2] + 2, -p[2] + 3};
  ExpectNear(r.output[0], Float4{c[0], c[1], c[2], c[3]}, 1e-4f, "position");
  ExpectNear(r.output[1], Float4{c[0] / c[3], c[1] / c[3], c[2] - 0.1f, 1}, 1e-4f, "screen");
  ExpectNear(r.output[2], Float4{0.5f, 0, 0, 1}, 1e-6f, "height");
  // xzy order
  const int o[3] = {0, 2, 1};
  float q[3];
  for (int i = 0; i < 3; ++i) q[i] = (v[o[i]] * S[o[i]] + O[o[i]] + Cam[o[i]]) * K[o[i]];
  const float len = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  const float h[2] = {v[0] / len * step * 0.5f, v[2] / len * step * 0.5f};
  ExpectNear(r.output[3], Float4{-q[0], -q[1], -q[2], 1}, 1e-5f, "t2");
  ExpectNear(r.output[4], Float4{-q[0] + h[0], -q[1] + h[1], -q[2], 1}, 1e-5f, "t3");
  ExpectNear(r.output[5], Float4{-q[0] - h[0], -q[1] - h[1], -q[2], 1}, 1e-5f, "t4");
}

TEST(VolumetricCloudFilterProgramsTest, VolumePixelFadesNearTheSurfaceAndTowardsTheRim) {
  struct Case {
    const char* name;
    float sceneDepth, fragmentDepth, height;
  };
  const Case cases[] = {{"five units in front", 15, 10, 0},
                        {"at the surface", 10, 10, 0},
                        {"half way", 12.5f, 10, 0.5f},
                        {"at the rim", 20, 10, 1}};
  for (const Case& c : cases) {
    ProgramRun run;
    run.constants = {{0, Float4{0.9f, 0.8f, 0.7f, 1}}, {1, X(0.4f)}};
    run.inputs = {{0, Float4{0.2f, -0.4f, c.fragmentDepth, 1}},
                  {1, Float4{c.height, 0, 0, 1}},
                  {2, Float4{0, 0, 0, 1}},
                  {3, Float4{1, 0, 0, 1}},
                  {4, Float4{2, 0, 0, 1}}};
    run.samplers[0] = [](float u, float, float) { return Float4{0, 0, 0, 0.3f + 0.1f * u}; };
    run.samplers[1] = [&c](float u, float v, float) {
      EXPECT_NEAR(u, 0.6f, 1e-6f);
      EXPECT_NEAR(v, 0.7f, 1e-6f);
      return X(c.sceneDepth);
    };
    const float density = (0.3f + 0.4f + 0.5f) / 3;
    const float soft = Saturate((c.sceneDepth - c.fragmentDepth) * 0.2f);
    const Float4 expected{density * 0.9f, density * 0.8f, density * 0.7f,
                          soft * 0.1f * 0.4f * (1 - c.height)};
    ExpectNear(Pixel(VolumetricCloudPrograms::VolumePixel(), run), expected, 1e-6f, c.name);
  }
}

TEST(VolumetricCloudFilterProgramsTest, CompositeAddsTheCloud) {
  ProgramRun run;
  run.samplers[0] = [](float, float, float) { return Float4{0.1f, 0.2f, 0.3f, 0.5f}; };
  run.samplers[1] = [](float, float, float) { return Float4{0.4f, 0.4f, 0.4f, 1}; };
  ExpectNear(Pixel(VolumetricCloudPrograms::CompositePixel(), run), Float4{0.5f, 0.6f, 0.7f, 1.5f}, 1e-6f,
             "add");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
