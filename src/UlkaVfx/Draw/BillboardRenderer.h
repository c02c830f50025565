#pragma once

// The billboard module's quads drawn through the render layer: its state
// records and cache, the default shader set and its client-memory draw, so
// the effects draw in order with everything else the frame draws (and
// through the deferred back end when it runs). The quads face the effect
// renderer's camera block (`VfxDrawState`).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/UlkaVfx/Draw/EffectTextureSource.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// The render layer's vertex format code of the quads' vertices: position,
// colour 0 (four bytes in R, G, B, A order) and one set of two texture
// coordinates, 24 bytes.
inline constexpr std::uint32_t kBillboardVertexFormat = 0x2 | 0x20 | (1u << 8);

// Draws `vertexCount / 4` quads as two triangles each (corners 0, 1, 2 and
// 0, 2, 3) in world space with the camera block's view and projection:
// vertex colour, times the texture when one is given, moved towards the
// draw state's fog colour by the linear fog of the vertex's view depth
// (none when the fog's far is not beyond its near); alpha or additive
// blending, no depth writes, no culling. What it changes on the render layer
// (transforms, blend, depth write, culling, programs, stage 0's texture) is
// given back afterwards. Answers the number of quads drawn.
std::size_t DrawBillboardsOnRenderLayer(const Vfx::VekControl::Controls::BillboardVertex* vertices,
                                        std::size_t vertexCount, Dw::RenderInterface::BaseTexture* texture,
                                        bool additive);

// The renderer the billboard modules' reference entries point at. Quads
// naming a texture draw with that texture of the unit's effect (the draw
// state's texture source), else of the source set here; untextured
// without either or without that texture.
class RenderLayerBillboards final : public Vfx::VekControl::Controls::IBillboardRenderer {
 public:
  // Not owned; null: none.
  void SetTextureSource(const IEffectTextureSource* source) { textures_ = source; }
  // The camera block's view.
  const Math::Matrix* GetView() const override;
  void DrawBillboards(const Vfx::VekControl::Controls::BillboardOutput& output) override;

  // The renderer of the process.
  static RenderLayerBillboards& Instance();

  // Quads drawn since the renderer was made, and those of them drawn with a
  // texture (the run's figures read the difference over a frame).
  std::uint64_t QuadsDrawn() const { return quads_.load(std::memory_order_relaxed); }
  std::uint64_t TexturedQuadsDrawn() const { return texturedQuads_.load(std::memory_order_relaxed); }

 private:
  const IEffectTextureSource* textures_ = nullptr;
  std::atomic<std::uint64_t> quads_{0};
  std::atomic<std::uint64_t> texturedQuads_{0};
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
