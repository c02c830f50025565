#pragma once

// Weighted mixes of two or four textures rendered on the GPU into every mip
// level (and, for cube maps, every face) of a render-target texture, with the
// blend programs of the built-in shader set. A self-contained pass: it saves
// the render state it touches and restores it, except for the sampler states
// of the samplers it reads, which stay as it set them. Scene thread only.

#include <cstdint>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class BaseTexture;
class VertexBuffer;
class VertexDeclaration;

// The cube-face geometry of the blend: one declaration (position as four
// floats, a direction as three floats with the normal usage; stride 28) and a
// four-vertex strip per face in the order +X, -X, +Y, -Y, +Z, -Z.
struct BlendTextureResources : DwMemoryObject {
  static constexpr int kFaces = 6;
  static constexpr std::uint32_t kStride = 28;
  static constexpr std::uint32_t kFaceBytes = 4 * kStride;

  VertexDeclaration* declaration = nullptr;
  VertexBuffer* faces[kFaces] = {};

  BlendTextureResources() = default;
  ~BlendTextureResources() override = default;
  BlendTextureResources(const BlendTextureResources&) = delete;
  BlendTextureResources& operator=(const BlendTextureResources&) = delete;
};

namespace GRC {

// Destination kinds the blend draws into.
inline constexpr std::uint32_t kBlendKind2D = 0;
inline constexpr std::uint32_t kBlendKindCube = 2;
// The built-in programs of each form (vertex and pixel program of the same number).
inline constexpr int kBlendProgram2D = 4;
inline constexpr int kBlendProgramCube = 5;
inline constexpr int kBlendProgram2DFour = 6;
inline constexpr int kBlendProgramCubeFour = 7;
// The client-memory format of the 2D quad: position as four floats and one
// two-float texture coordinate (stride 24).
inline constexpr std::uint32_t kBlendQuadFormat = 264;
inline constexpr std::uint32_t kBlendQuadStride = 24;
// The level count the sampler records of the blend are given.
inline constexpr std::uint16_t kBlendSamplerLevels = 12;
// The recorded border code of the blend's samplers.
inline constexpr std::uint32_t kBlendBorderCode = 7;

// Made once by the framework's graphics start-up; a cube destination is not
// drawn while they are missing. Creating again keeps the existing set.
void CreateBlendTextureResources();
void DestroyBlendTextureResources();
// The live set, or null.
const BlendTextureResources* GetBlendTextureResources();

// destination := a * w + b * (1 - w), level by level. A null source reads the
// render interface's default texture. Destinations other than 2D or cube
// render targets draw nothing.
void BlendTexture(BaseTexture* destination, BaseTexture* a, BaseTexture* b, float w);
// destination := w1 * (a * w2 + b * (1 - w2)) + (1 - w1) * (c * w3 + d * (1 - w3)).
void BlendTexture(BaseTexture* destination, BaseTexture* a, BaseTexture* b, BaseTexture* c, BaseTexture* d,
                  float w1, float w2, float w3);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
