#pragma once

// Runs Direct3D 9 shader byte code (shader model 2 and 3 token layout) for
// one vertex or one pixel, so that tests can check what a program computes.
// The instruction subset is the one InstructionWriter's users emit; screen
// derivatives (dsx, dsy) have no neighbours here and yield zero.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform::ShaderCode {

using Float4 = std::array<float, 4>;

struct ShaderRegisters {
  Float4 input[16] = {};       // v#
  Float4 constants[256] = {};  // c# (def instructions override)
  Float4 output[12] = {};      // o# (vertex shader 3)
  Float4 colorOut[4] = {};     // oC#
  Float4 position = {};        // vPos (pixel shader 3)
  Float4 depth = {};           // oDepth (x)
  bool discarded = false;      // a texkill saw a negative component
};

// sampler index, coordinate (with the level in w for texldl), explicit level?
using SampleFunction =
    std::function<Float4(std::uint32_t sampler, const Float4& coordinate, bool explicitLevel)>;

// False (with a reason) on an instruction it does not know or malformed code.
bool RunShader(const std::vector<std::uint32_t>& code, ShaderRegisters& registers,
               const SampleFunction& sample, std::string* error = nullptr);

}  // namespace Platform::ShaderCode
