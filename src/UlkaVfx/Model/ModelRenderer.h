#pragma once

// The model module's models drawn through the render layer: its state
// records and cache, the default shader set and its client-memory draw, so
// effect models draw in order with everything else the frame draws (and
// through the deferred back end when it runs), with the effect renderer's
// camera block (`Draw::VfxDrawState`).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/UlkaVfx/Draw/EffectModelSource.h"
#include "src/UlkaVfx/Draw/EffectTextureSource.h"
#include "src/UlkaVfx/Draw/VfxLightBlock.h"
#include "src/UlkaVfx/Model/VfxModelResource.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// The render layer's vertex format code of the model vertices handed over:
// position, colour 0 (four bytes in R, G, B, A order), one pair of texture
// coordinates; 24 bytes.
inline constexpr std::uint32_t kModelLayerVertexFormat = 0x2 | 0x20 | (1u << 8);

// Draws the model's triangles (its indices, every material) placed by
// `world`, seen through the camera block's view and projection: the colour
// (red, green, blue, alpha in 0..1) on every vertex, moved towards the draw
// state's fog colour by the linear fog of the vertex's view depth (none when
// the fog's far is not beyond its near); additive or alpha blending without
// depth writes, opaque with them; no culling. With a light block the colour
// is first lit per vertex (`Draw::LightAt` of the vertex's world position and
// normal, the light capped at 1 per channel); with a texture (a render-layer
// texture, `VfxTexture::GetLayerTexture`, on stage 0) each pixel is the texel times that colour. What it
// changes on the render layer (transforms, blend, depth write, culling,
// programs, stage 0's texture) is given back. Answers the number of
// triangles drawn.
std::size_t DrawModelOnRenderLayer(const ModelDescription& model, const Math::Matrix& world,
                                   const float color[4], Vfx::VekControl::Controls::ModelBlend blend,
                                   Dw::RenderInterface::BaseTexture* texture = nullptr,
                                   const Draw::VfxLightBlock* lights = nullptr);
// The same for `indexCount` indices of `vertices` (a loaded model's
// material draws its range this way).
std::size_t DrawTrianglesOnRenderLayer(const std::vector<ModelVertex>& vertices, const std::uint16_t* indices,
                                       std::size_t indexCount, const Math::Matrix& world,
                                       const float color[4], Vfx::VekControl::Controls::ModelBlend blend,
                                       Dw::RenderInterface::BaseTexture* texture,
                                       const Draw::VfxLightBlock* lights);

// The renderer the model modules' reference entries point at: the shapes
// are the effect writer's quad and cube. A lit model is lit by the lights
// the unit draw published in the draw state (the process's light block is
// filled from them first; unlit without any); a textured model draws with
// that texture of the unit's effect (the draw state's texture source), else
// of the source set here (untextured without either or that texture). A
// control naming one of its effect's model references draws that loaded
// model instead of its shape (the draw state's model source, else the one
// set here; the shape stands in while neither has it).
class RenderLayerModels final : public Vfx::VekControl::Controls::IModelRenderer {
 public:
  RenderLayerModels();
  void DrawModel(const Vfx::VekControl::Controls::ModelOutput& output) override;
  const ModelDescription& Shape(Vfx::VekControl::Controls::ModelShape shape) const;
  // Not owned; null: none.
  void SetTextureSource(const Draw::IEffectTextureSource* source) { textures_ = source; }
  // Not owned; null: none.
  void SetModelSource(const Draw::IEffectModelSource* source) { models_ = source; }

  // The renderer of the process (its shapes never change after it is made).
  static RenderLayerModels& Instance();

 private:
  ModelDescription quad_;
  ModelDescription cube_;
  const Draw::IEffectTextureSource* textures_ = nullptr;
  const Draw::IEffectModelSource* models_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
