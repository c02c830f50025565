#include "src/Dw/Display/BuiltinShaderCode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ShaderCode/ShaderInterpreter.h"
#include "src/Dw/Device/ShaderConstantTable.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using Platform::ShaderCode::Float4;
using Platform::ShaderCode::ShaderRegisters;

void SetMatrix(ShaderRegisters& r, int first, const float (&m)[4][4]) {
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.constants[first + row][c] = m[row][c];
}

constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

void ExpectFloat4(const Float4& actual, const Float4& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

Float4 NoSample(std::uint32_t, const Float4&, bool) {
  return {0, 0, 0, 0};
}

TEST(BuiltinShaderCode, TransformingProgramsApplyWorldViewProjection) {
  // World translates by (1, 2, 3), view scales by 2, projection swaps x and y.
  const float world[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  const float view[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
  const float projection[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    ShaderRegisters r;
    SetMatrix(r, 0, world);
    SetMatrix(r, 4, view);
    SetMatrix(r, 8, projection);
    r.input[0] = {1, 1, 1, 0};  // w is taken as 1 whatever the stream holds
    r.input[1] = {0.5f, 0.25f, 0.125f, 1};
    r.input[2] = {0.1f, 0.2f, 0.3f, 0.4f};
    r.input[3] = {0.7f, 0.8f, 0, 0};
    std::string error;
    ASSERT_TRUE(Platform::ShaderCode::RunShader(GetDefaultVertexProgramCode(index), r, NoSample, &error))
        << error;
    ExpectFloat4(r.output[0], {6, 4, 8, 1});
  }
}

TEST(BuiltinShaderCode, LitProgramFollowsTheSwitch) {
  struct Case {
    const char* name;
    Float4 normal;
    float enabled;
    Float4 expected;
  };
  const Float4 colour{0.5f, 0.5f, 1.0f, 0.25f};
  const Case cases[] = {
      {"lighting off keeps the vertex colour", {0, 1, 0, 0}, 0.0f, colour},
      {"facing away gives the ambient colour", {0, -1, 0, 0}, 1.0f, {0.1f, 0.2f, 0.3f, 0.25f}},
      {"facing the light",
       {0, 1, 0, 0},
       1.0f,
       {0.5f * 0.8f + 0.1f, 0.5f * 0.6f + 0.2f, 1.0f * 0.4f + 0.3f, 0.25f}},
      {"normal is normalised", {0, 4, 0, 0}, 1.0f, {0.5f, 0.5f, 0.7f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderRegisters r;
    SetMatrix(r, 0, kIdentity);
    SetMatrix(r, 4, kIdentity);
    SetMatrix(r, 8, kIdentity);
    r.constants[12] = {0, 1, 0, 0};           // towards the light
    r.constants[13] = {0.8f, 0.6f, 0.4f, 1};  // light colour
    r.constants[14] = {0.1f, 0.2f, 0.3f, 0};  // ambient
    r.constants[15] = Float4{c.enabled, c.enabled, c.enabled, c.enabled};
    r.input[0] = {0, 0, 0, 1};
    r.input[1] = c.normal;
    r.input[2] = colour;
    r.input[3] = {0.5f, 0.5f, 0, 0};
    std::string error;
    ASSERT_TRUE(Platform::ShaderCode::RunShader(GetDefaultVertexProgramCode(2), r, NoSample, &error))
        << error;
    ExpectFloat4(r.output[1], c.expected);
    ExpectFloat4(r.output[2], {0.5f, 0.5f, 0, 0});
  }
}

TEST(BuiltinShaderCode, BlendProgramsWeighTheirSamplers) {
  const Float4 texels[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  float lastLevel = -1;
  auto sample = [&](std::uint32_t s, const Float4& coordinate, bool explicitLevel) {
    EXPECT_TRUE(explicitLevel);
    lastLevel = coordinate[3];
    return texels[s];
  };
  {
    ShaderRegisters r;
    r.constants[0] = {0.25f, 0.75f, 0, 0};  // k
    r.constants[1] = {2, 0, 0, 0};          // bias
    r.input[0] = {0.5f, 0.5f, 0, 0};
    ASSERT_TRUE(Platform::ShaderCode::RunShader(GetDefaultPixelProgramCode(4), r, sample));
    ExpectFloat4(r.colorOut[0], {0.25f, 0.75f, 0, 1});
    EXPECT_FLOAT_EQ(lastLevel, 2.0f);
  }
  {
    ShaderRegisters r;
    r.constants[0] = {0.5f, 0.5f, 0, 0};        // k1
    r.constants[1] = {1.0f, 0.0f, 0.5f, 0.5f};  // k2
    r.constants[2] = {0, 0, 0, 0};              // bias
    r.input[0] = {0, 0, 1, 0};
    ASSERT_TRUE(Platform::ShaderCode::RunShader(GetDefaultPixelProgramCode(7), r, sample));
    // 0.5 (1 t0 + 0 t1) + 0.5 (0.5 t2 + 0.5 t3)
    ExpectFloat4(r.colorOut[0], {0.75f, 0.25f, 0.5f, 1});
  }
}

TEST(BuiltinShaderCode, TexturedPixelProgramsModulateByColour) {
  auto sample = [](std::uint32_t, const Float4&, bool) { return Float4{0.5f, 1, 0.25f, 1}; };
  ShaderRegisters r;
  r.input[0] = {1, 0.5f, 1, 0.5f};
  ASSERT_TRUE(Platform::ShaderCode::RunShader(GetDefaultPixelProgramCode(1), r, sample));
  ExpectFloat4(r.colorOut[0], {0.5f, 0.5f, 0.25f, 0.5f});
}

TEST(BuiltinShaderCode, GammaCopyKeepsWholeStepsAndDithersTheRest) {
  const int dither[4][4] = {{12, 8, 14, 10}, {4, 0, 6, 2}, {15, 11, 13, 9}, {7, 3, 5, 1}};
  const std::vector<std::uint32_t>& code = GetUtilityProgramCode(UtilityProgram::GammaPixel);
  for (float value : {0.0f, 1.0f, 0.5f, 0.2f}) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(testing::Message() << value << " at " << x << "," << y);
        ShaderRegisters r;
        r.constants[0] = {1, 1, 1, 1};  // gamma 1
        r.position = {static_cast<float>(x + 4), static_cast<float>(y + 8), 0, 0};
        auto sample = [&](std::uint32_t, const Float4&, bool) { return Float4{value, value, value, 0.3f}; };
        ASSERT_TRUE(Platform::ShaderCode::RunShader(code, r, sample));
        const float v = value * 255.0f;
        const float t = (static_cast<float>(dither[y][x]) + 0.5f) / 16.0f;
        const float expected = (std::floor(v) + (v - std::floor(v) >= t ? 1.0f : 0.0f)) / 255.0f;
        EXPECT_NEAR(r.colorOut[0][0], expected, 1e-4f);
        EXPECT_NEAR(r.colorOut[0][3], 1.0f, 1e-6f);
      }
    }
  }
  ShaderRegisters r;
  r.constants[0] = {2, 2, 2, 2};
  auto sample = [](std::uint32_t, const Float4&, bool) { return Float4{0.5f, -0.5f, 1, 1}; };
  ASSERT_TRUE(Platform::ShaderCode::RunShader(code, r, sample));
  // 0.5^2 * 255 = 63.75; at pixel (0, 0) the threshold is 12.5 / 16 > 0.75.
  EXPECT_NEAR(r.colorOut[0][0], 63.0f / 255.0f, 1e-5f);
  EXPECT_NEAR(r.colorOut[0][1], r.colorOut[0][0], 1e-6f) << "the magnitude is raised";
}

TEST(BuiltinShaderCode, UtilityVertexPrograms) {
  ShaderRegisters r;
  r.input[0] = {0.25f, 0.5f, 1, 7};
  r.input[1] = {0.3f, 0.6f, 0, 0};
  ASSERT_TRUE(
      Platform::ShaderCode::RunShader(GetUtilityProgramCode(UtilityProgram::GammaVertex), r, NoSample));
  ExpectFloat4(r.output[0], {-0.5f, 0.0f, 0.5f, 1});
  ExpectFloat4(r.output[1], {0.3f, 0.6f, 0, 0});
  ASSERT_TRUE(
      Platform::ShaderCode::RunShader(GetUtilityProgramCode(UtilityProgram::DepthCopyVertex), r, NoSample));
  ExpectFloat4(r.output[0], {0.25f, 0.5f, 1, 1});
}

TEST(BuiltinShaderCode, DepthCopyRebuildsViewDepth) {
  // The inverse projection maps (sx, sy, d) to view space; here it scales z by
  // 10 and keeps w at 1, so V.z = 10 d.
  ShaderRegisters r;
  const float inverse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 1}};
  SetMatrix(r, 0, inverse);
  r.input[0] = {0.75f, 0.25f, 0, 0};
  auto sample = [](std::uint32_t, const Float4&, bool) { return Float4{0.5f, 0, 0, 0}; };
  ASSERT_TRUE(
      Platform::ShaderCode::RunShader(GetUtilityProgramCode(UtilityProgram::DepthCopyPixel), r, sample));
  EXPECT_NEAR(r.colorOut[0][0], -5.0f, 1e-5f);
}

TEST(BuiltinShaderCode, DepthCopyDividesByTheRebuiltW) {
  // Rows P0..P3 of the inverse projection: q = s.x P0 + s.y P1 + depth P2 + P3.
  // With P3 = (0, 0, 4, 2) the translation row is added once (not scaled by
  // the depth) and q.w = 2 divides: at s = (0.5, 0.5), depth 0.5,
  // q = (0.5, 0.5, 9, 2), V = (0.25, 0.25, 4.5) and the depth written is -4.5.
  ShaderRegisters r;
  const float inverse[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 10, 0}, {0, 0, 4, 2}};
  SetMatrix(r, 0, inverse);
  r.input[0] = {0.75f, 0.25f, 0, 0};
  auto sample = [](std::uint32_t, const Float4&, bool) { return Float4{0.5f, 0, 0, 0}; };
  ASSERT_TRUE(
      Platform::ShaderCode::RunShader(GetUtilityProgramCode(UtilityProgram::DepthCopyPixel), r, sample));
  EXPECT_NEAR(r.colorOut[0][0], -4.5f, 1e-5f);
}

TEST(BuiltinShaderCode, ProgramsNameTheirConstants) {
  struct Case {
    const std::vector<std::uint32_t>* code;
    const char* name;
    std::uint32_t reg;
  };
  const Case cases[] = {
      {&GetUtilityProgramCode(UtilityProgram::DepthCopyPixel), "s_depthParameter", 0},
      {&GetUtilityProgramCode(UtilityProgram::GammaPixel), "s_gammaCalibration", 0},
      {&GetDefaultVertexProgramCode(2), "g_lightEnabled", 15},
      {&GetDefaultPixelProgramCode(1), "g_sampler", 0},
      {&GetDefaultPixelProgramCode(5), "samp[1]", 1},
      {&GetDefaultPixelProgramCode(6), "k2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShaderConstantTable table;
    table.Build(c.code->data());
    const int handle = table.Find(c.name);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(table.GetRegister(handle), c.reg);
  }
  EXPECT_TRUE(GetDefaultVertexProgramCode(8).empty());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
