#pragma once

// Pixel shaders that replace a draw's material shader: a flat mask colour,
// seven synthetic load levels of growing arithmetic cost (to measure the
// pixel work of a draw apart from its material) and a depth-only pair. The
// set is created on first use by the mask path and kept until destroyed.
// Scene thread only.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class PixelShader;
class VertexShader;

namespace GRC {

inline constexpr int kLoadShaderLevels = 7;

// Additions in the chain of each load level.
inline constexpr int kLoadShaderAdditions[kLoadShaderLevels] = {18, 38, 58, 78, 118, 158, 198};

void CreateReplacementShaders();
void DestroyReplacementShaders();
bool ReplacementShadersExist();

// Levels 0..6; other levels, or a set that does not exist, bind nothing.
void BindLoadShader(int level);
void BindMaskColorShader(const float colour[4]);
void BindDepthShaders();

// The objects of the set (null while it does not exist).
PixelShader* GetLoadShader(int level);
PixelShader* GetMaskShader();
PixelShader* GetDepthShader();
VertexShader* GetPassThroughShader();

// The byte code the set is built from: load levels 0..6, then the mask and
// depth pixel programs and the pass-through vertex program.
enum class ReplacementProgram { Load0 = 0, Mask = 7, Depth = 8, PassThrough = 9 };
const std::vector<std::uint32_t>& GetReplacementProgramCode(int index);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
