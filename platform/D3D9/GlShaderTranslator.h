#pragma once

// Shader model 2/3 byte code to GLSL 3.30 core. MojoShader parses the byte
// code and its constant table and writes GLSL 1.20; the translator turns that
// into core-profile text (inputs and outputs instead of the fixed-function
// varyings), wraps the program's main so that positions follow Direct3D's
// conventions (depth 0..1, pixel centres on integer coordinates, rows counted
// from the top) and alpha test runs in the pixel program, and lists what the
// device binds: vertex inputs by usage, packed constant registers, samplers.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::D3D9 {

struct TranslatedShader {
  bool ok = false;
  std::string error;
  bool vertex = false;
  std::string glsl;
  struct Input {
    int usage = 0;  // D3DDECLUSAGE
    int index = 0;
    std::string name;
  };
  std::vector<Input> inputs;  // vertex programs
  // The constant registers the program reads, in the order the GLSL arrays
  // "<p>_uniforms_vec4", "<p>_uniforms_ivec4" and "<p>_uniforms_bool" hold
  // them: each range starts at register 'index' and spans 'count' registers.
  struct Range {
    int index = 0;
    int count = 1;
  };
  std::vector<Range> floatRanges, intRanges, boolRanges;
  int floatRows = 0, intRows = 0, boolCount = 0;
  struct Sampler {
    int index = 0;
    int kind = 0;  // 0 2D, 1 cube, 2 volume
    std::string name;
  };
  std::vector<Sampler> samplers;
  std::string prefix;  // "vs" or "ps"
  // The shader model (0 for the fixed-function programs).
  int major = 0, minor = 0;
  // Pixel shader 1.x registers hold values in [-1, 1]: the float constants
  // are clamped to that range as they are loaded.
  bool clampFloatConstants = false;
};

// The names the wrappers add.
inline constexpr const char* kGlPositionFixup =
    "corvane_PositionFixup";                                      // vec4 (x, y offsets, depth bias, 0)
inline constexpr const char* kGlAlphaTest = "corvane_AlphaTest";  // vec2 (function, reference)
inline constexpr const char* kGlSrgbWrite = "corvane_SrgbWrite";  // float: 1 encodes the outputs
inline constexpr const char* kGlFogMode = "corvane_FogMode";      // vec4 (FogSource, table D3DFOGMODE, 0, 0)
inline constexpr const char* kGlFogParams = "corvane_FogParams";  // vec4 (start, end, density, 0)
inline constexpr const char* kGlFogColor = "corvane_FogColor";    // vec4, D3DRS_FOGCOLOR
inline constexpr const char* kGlPoints = "corvane_Points";        // vec4 (size, minimum, maximum, 0)
inline constexpr const char* kGlPixelModes = "corvane_PixelModes";  // vec4 (flat shading, point sprite, 0, 0)
// The vertex programs' shared outputs and uniforms besides the varyings:
// the flat copies of the colours, the position fixup and the point sizes.
extern const char* const kGlVertexOutputs;
// The vertex programs' closing steps, given the GLSL expression of the point
// size before clamping: point size, flat colours, Direct3D's positions and
// the depth bias; closes main.
std::string VertexClose(const std::string& pointSize);
// The pixel programs' inputs (colours, coordinate sets, fog) and
// corvane_Begin, which main calls first: flat shading and point sprites.
extern const char* const kGlPixelInputs;
// GLSL: float corvane_FogFactor(float mode, float distance, vec3 (start, end,
// density)), Direct3D's linear (3), exponential (1) and squared exponential
// (2) fog factors clamped to [0, 1]; 1 leaves the colour unfogged.
extern const char* const kGlFogFactor;
// The pixel program's closing steps, shared with the fixed-function program:
// fog, alpha test, then the sRGB encoding of the outputs when it is on.
extern const char* const kGlPixelEpilogue;

TranslatedShader TranslateShader(const std::uint32_t* tokens, std::size_t count);

}  // namespace Platform::D3D9
