#pragma once

// The GLSL programs that stand in for Direct3D's fixed-function pipeline
// when a draw has no vertex or no pixel program. The vertex side transforms
// positions by world * view * projection (or takes pre-transformed screen
// positions), passes colours and texture coordinates and works out vertex
// fog; the pixel side runs the texture stages. Both use the same inputs and
// outputs as translated programs, so either side pairs with a translated
// program of the other. Fog is blended by the pixel programs' shared closing
// steps (kGlPixelEpilogue), so it also follows translated programs below
// shader model 3. Lighting is not generated (the device says so once).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/GlShaderTranslator.h"

namespace Platform::D3D9 {

class GlUniformCache;

// Uniforms the fixed-function programs add.
inline constexpr const char* kGlFixedTransform = "ff_Transform";    // mat4, world * view * projection
inline constexpr const char* kGlFixedViewport = "ff_Viewport";      // vec4 (x, y, width, height)
inline constexpr const char* kGlFixedDepthRange = "ff_DepthRange";  // vec2 (min z, max z)
inline constexpr const char* kGlFixedFactor = "ff_Factor";          // vec4, D3DRS_TEXTUREFACTOR

inline constexpr int kFixedStages = 8;
// Texture stage states a stage reads, indexed by D3DTEXTURESTAGESTATETYPE
// (D3DTSS_CONSTANT is the last).
inline constexpr int kFixedStageStates = D3DTSS_CONSTANT + 1;

struct FixedVertexKey {
  bool pretransformed = false;  // POSITIONT: screen x, y, depth z and 1 / w
  bool color0 = false;          // a diffuse colour is fed (white otherwise)
  bool color1 = false;          // a specular colour is fed (black otherwise)
  bool pointSize = false;       // a point size is fed (D3DRS_POINTSIZE otherwise)
  std::string Name() const;
};

struct FixedStage {
  std::uint32_t colorOp = 0, colorArg0 = D3DTA_CURRENT, colorArg1 = 0, colorArg2 = 0;
  std::uint32_t alphaOp = 0, alphaArg0 = D3DTA_CURRENT, alphaArg1 = 0, alphaArg2 = 0;
  std::uint32_t resultArg = D3DTA_CURRENT;  // D3DTA_TEMP writes the temporary register instead
  std::uint32_t texCoord = 0;               // coordinate set
  int textureKind = -1;                     // -1 none bound, 0 2D, 1 cube, 2 volume
};

// The stage as its states set it (the row holds kFixedStageStates values);
// the texture kind is left to the caller.
FixedStage StageFromStates(const DWORD* states);

struct FixedPixelKey {
  std::vector<FixedStage> stages;  // the enabled stages, in order
  bool specular = false;           // D3DRS_SPECULARENABLE: the specular colour is added after the stages
  std::string Name() const;
};

TranslatedShader MakeFixedVertexProgram(const FixedVertexKey& key);
// 'unsupported' names an operation or argument the stages ask for that the
// program replaces (by the first argument, or white), empty when none.
TranslatedShader MakeFixedPixelProgram(const FixedPixelKey& key, std::string* unsupported);

// The device states the fixed-function and fog uniforms take at a draw.
struct FixedDrawState {
  const DWORD* renderStates = nullptr;               // indexed by D3DRENDERSTATETYPE, 256 values
  const D3DMATRIX* transforms = nullptr;             // world, view, projection
  std::array<DWORD, kFixedStages> stageConstants{};  // D3DTSS_CONSTANT of each stage
  int pixelShaderMajor = 0;                          // 0 for the fixed-function pixel program
};

// How fog is worked out for a draw: nothing, the value the vertex side
// interpolates, or per pixel (table fog) from the eye distance w or the
// depth z.
enum class FogSource { kNone = 0, kVertex = 1, kTableW = 2, kTableZ = 3 };
FogSource ChooseFogSource(const DWORD* renderStates, const D3DMATRIX& projection, int pixelShaderMajor);

// The uniform locations of one linked program that the fixed-function
// vertex program and the pixel epilogue read; absent ones stay -1.
class FixedUniforms {
 public:
  // With the program linked.
  void Locate(unsigned program);
  // With the program in use; 'given' holds what its uniforms were last given.
  void Apply(const FixedDrawState& state, GlUniformCache& given) const;

 private:
  int worldView_ = -1, fogVertex_ = -1, fogRange_ = -1;
  int fogMode_ = -1, fogParams_ = -1, fogColor_ = -1;
  int stageConstants_ = -1;
  int pointScale_ = -1;
};

// The capability bits of what these programs do: every texture operation
// but the bump-mapping ones, the temporary register and per-stage constants,
// vertex, table, range, w and z fog, eight stages.
void AddFixedFunctionCaps(D3DCAPS9* caps);

}  // namespace Platform::D3D9
