#pragma once

// Runs a filter program for one vertex or pixel through the shader
// interpreter, with constants by register and samplers given as functions
// of the coordinate.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ShaderCode/ShaderInterpreter.h"

namespace YORB::Ulka::Engine::Dw::Renderer::FilterTest {

using Float4 = Platform::ShaderCode::Float4;
using Texture = std::function<Float4(float u, float v, float w)>;

struct ProgramRun {
  std::map<int, Float4> constants;
  std::map<int, Float4> inputs;
  std::map<int, Texture> samplers;
};

inline Platform::ShaderCode::ShaderRegisters Execute(const std::vector<std::uint32_t>& code,
                                                     const ProgramRun& run) {
  Platform::ShaderCode::ShaderRegisters r;
  for (const auto& [i, v] : run.constants) r.constants[i] = v;
  for (const auto& [i, v] : run.inputs) r.input[i] = v;
  std::string error;
  const bool ok = Platform::ShaderCode::RunShader(
      code, r,
      [&run](std::uint32_t sampler, const Float4& c, bool) -> Float4 {
        auto it = run.samplers.find(static_cast<int>(sampler));
        if (it == run.samplers.end()) return Float4{0, 0, 0, 0};
        return it->second(c[0], c[1], c[2]);
      },
      &error);
  EXPECT_TRUE(ok) << error;
  return r;
}

inline Float4 Pixel(const std::vector<std::uint32_t>& code, const ProgramRun& run) {
  return Execute(code, run).colorOut[0];
}

inline Float4 Splat(float v) {
  return Float4{v, v, v, v};
}
inline Float4 X(float v) {
  return Float4{v, 0, 0, 0};
}

inline void ExpectNear(const Float4& actual, const Float4& expected, float tolerance, const std::string& what,
                       int components = 4) {
  for (int i = 0; i < components; ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

inline float Saturate(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::FilterTest
