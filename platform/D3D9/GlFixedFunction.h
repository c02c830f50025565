#pragma once

// The GLSL programs that stand in for Direct3D's fixed-function pipeline
// when a draw has no vertex or no pixel program. The vertex side transforms
// positions by world * view * projection (or takes pre-transformed screen
// positions) and passes colours and texture coordinates; the pixel side runs
// the texture stages. Both use the same inputs and outputs as translated
// programs, so either side pairs with a translated program of the other.
// Lighting and fog are not generated (the device says so once).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/GlShaderTranslator.h"

namespace Platform::D3D9 {

// Uniforms the fixed-function programs add.
inline constexpr const char* kGlFixedTransform = "ff_Transform";    // mat4, world * view * projection
inline constexpr const char* kGlFixedViewport = "ff_Viewport";      // vec4 (x, y, width, height)
inline constexpr const char* kGlFixedDepthRange = "ff_DepthRange";  // vec2 (min z, max z)
inline constexpr const char* kGlFixedFactor = "ff_Factor";          // vec4, D3DRS_TEXTUREFACTOR

struct FixedVertexKey {
  bool pretransformed = false;  // POSITIONT: screen x, y, depth z and 1 / w
  bool color0 = false;          // a diffuse colour is fed (white otherwise)
  bool color1 = false;          // a specular colour is fed (black otherwise)
  std::string Name() const;
};

struct FixedStage {
  std::uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
  std::uint32_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
  std::uint32_t texCoord = 0;  // coordinate set
  int textureKind = -1;        // -1 none bound (reads white), 0 2D, 1 cube, 2 volume
};

struct FixedPixelKey {
  std::vector<FixedStage> stages;  // the enabled stages, in order
  std::string Name() const;
};

TranslatedShader MakeFixedVertexProgram(const FixedVertexKey& key);
// 'unsupported' names an operation or argument the stages ask for that the
// program replaces (by the first argument, or white), empty when none.
TranslatedShader MakeFixedPixelProgram(const FixedPixelKey& key, std::string* unsupported);

}  // namespace Platform::D3D9
