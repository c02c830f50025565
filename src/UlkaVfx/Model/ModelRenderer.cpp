#include "src/UlkaVfx/Model/ModelRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/UlkaVfx/Draw/DefaultProgramRestore.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/StandardModels.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace RI = Dw::RenderInterface;
namespace GRC = RI::GRC;
namespace Controls = Vfx::VekControl::Controls;

namespace {

// Engine codes of the render layer.
constexpr std::uint32_t kModelCullNone = 0;
constexpr std::uint32_t kModelBlendOne = 1;
constexpr std::uint32_t kModelBlendSourceAlpha = 6;
constexpr std::uint32_t kModelBlendInverseSourceAlpha = 7;
// Default-set programs: position and colour; position, colour and texture.
constexpr int kModelColourProgram = 0;
constexpr int kModelTexturedProgram = 1;
constexpr int kModelTransformSlots = 3;

struct ModelLayerVertex {
  float x, y, z;
  std::uint32_t color;  // bytes R, G, B, A
  float u, v;
};
static_assert(sizeof(ModelLayerVertex) == 24);

struct SavedModelLayerState {
  Math::Matrix transforms[kModelTransformSlots];
  RI::RenderStateRecords states;
  RI::ShaderBindings shaders;
  RI::BaseTexture* texture = nullptr;

  SavedModelLayerState() {
    for (int slot = 0; slot < kModelTransformSlots; ++slot) transforms[slot] = GRC::GetTransform(slot);
    const RI::ImmediateState& immediate = GRC::GetImmediateState();
    states = immediate.states;
    shaders = immediate.shaders;
    texture = immediate.samplers[0].texture;
  }

  void Restore() const {
    GRC::SetTexture(0, texture);
    GRC::SetAlphaBlend(states.alphaBlend != 0);
    GRC::SetDepthWrite(states.depthWrite != 0);
    GRC::SetCullMode(states.cull);
    GRC::SetBlendFactors(states.srcBlend, states.dstBlend, states.srcBlendAlpha, states.dstBlendAlpha);
    Draw::RestorePrograms(shaders);
    for (int slot = 0; slot < kModelTransformSlots; ++slot) GRC::SetTransform(slot, transforms[slot]);
  }
};

std::uint32_t ColourChannelByte(float value) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The colour of one vertex after the draw state's linear fog by its view
// depth (views look down -z), in the layer's byte order.
class ModelVertexColour {
 public:
  ModelVertexColour(const Draw::VfxDrawState& state, const Math::Matrix& world, const float color[4],
                    const Draw::VfxLightBlock* lights)
      : lights_(lights),
        world_(world),
        view_(state.camera.view),
        near_(state.fogParameters[0]),
        far_(state.fogParameters[1]),
        on_(state.fogParameters[1] > state.fogParameters[0]) {
    for (int c = 0; c < 4; ++c) color_[c] = std::clamp(color[c], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) fog_[c] = std::clamp(state.fogColour[c], 0.0f, 1.0f);
  }

  std::uint32_t Of(const ModelVertex& v) const {
    float rgb[3] = {color_[0], color_[1], color_[2]};
    float p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = v.x * world_.m[0][k] + v.y * world_.m[1][k] + v.z * world_.m[2][k] + world_.m[3][k];
    if (lights_ != nullptr) {
      // Normals move with the world's upper 3 x 3 (effect worlds scale
      // uniformly, so no inverse transpose is needed).
      float n[3];
      for (int k = 0; k < 3; ++k)
        n[k] = v.nx * world_.m[0][k] + v.ny * world_.m[1][k] + v.nz * world_.m[2][k];
      const Math::Vector light = Draw::LightAt(*lights_, p, n);
      const float received[3] = {light.x, light.y, light.z};
      for (int c = 0; c < 3; ++c) rgb[c] *= std::clamp(received[c], 0.0f, 1.0f);
    }
    if (on_) {
      const float depth =
          -(p[0] * view_.m[0][2] + p[1] * view_.m[1][2] + p[2] * view_.m[2][2] + view_.m[3][2]);
      const float clear = std::clamp((far_ - depth) / (far_ - near_), 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) rgb[c] = rgb[c] * clear + fog_[c] * (1.0f - clear);
    }
    return ColourChannelByte(rgb[0]) | (ColourChannelByte(rgb[1]) << 8) | (ColourChannelByte(rgb[2]) << 16) |
           (ColourChannelByte(color_[3]) << 24);
  }

 private:
  const Draw::VfxLightBlock* lights_;
  Math::Matrix world_;
  Math::Matrix view_;
  float near_;
  float far_;
  bool on_;
  float color_[4] = {};
  float fog_[3] = {};
};

}  // namespace

std::size_t DrawModelOnRenderLayer(const ModelDescription& model, const Math::Matrix& world,
                                   const float color[4], Controls::ModelBlend blend, RI::BaseTexture* texture,
                                   const Draw::VfxLightBlock* lights) {
  return DrawTrianglesOnRenderLayer(model.vertices, model.indices.data(), model.indices.size(), world, color,
                                    blend, texture, lights);
}

std::size_t DrawTrianglesOnRenderLayer(const std::vector<ModelVertex>& vertices, const std::uint16_t* indices,
                                       std::size_t indexCount, const Math::Matrix& world,
                                       const float color[4], Controls::ModelBlend blend,
                                       RI::BaseTexture* texture, const Draw::VfxLightBlock* lights) {
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  const ModelVertexColour colour(state, world, color, lights);
  std::vector<ModelLayerVertex> triangles;
  if (indices == nullptr) indexCount = 0;
  triangles.reserve(indexCount - indexCount % 3);
  for (std::size_t i = 0; i + 3 <= indexCount; i += 3) {
    bool inside = true;
    for (std::size_t k = 0; k < 3; ++k) inside = inside && indices[i + k] < vertices.size();
    if (!inside) continue;  // a triangle naming a vertex the model lacks is skipped whole
    for (std::size_t k = 0; k < 3; ++k) {
      const ModelVertex& v = vertices[indices[i + k]];
      triangles.push_back({v.x, v.y, v.z, colour.Of(v), v.u, v.v});
    }
  }
  if (triangles.empty()) return 0;

  const SavedModelLayerState saved;
  GRC::SetTransform(GRC::kWorld, world);
  GRC::SetTransform(GRC::kView, state.camera.view);
  GRC::SetTransform(GRC::kProjection, state.camera.projection);
  const int program = texture != nullptr ? kModelTexturedProgram : kModelColourProgram;
  GRC::SetDefaultVertexShader(program);
  GRC::SetDefaultPixelShader(program);
  if (texture != nullptr) GRC::SetTexture(0, texture);
  GRC::SetCullMode(kModelCullNone);
  if (blend == Controls::ModelBlend::Opaque) {
    GRC::SetAlphaBlend(false);
    GRC::SetDepthWrite(true);
  } else {
    GRC::SetAlphaBlend(true);
    const std::uint32_t destination =
        blend == Controls::ModelBlend::Additive ? kModelBlendOne : kModelBlendInverseSourceAlpha;
    GRC::SetBlendFactors(kModelBlendSourceAlpha, destination, kModelBlendSourceAlpha, destination);
    GRC::SetDepthWrite(false);
  }
  const std::uint32_t drawn =
      GRC::DrawUserPrimitives(GRC::kTriangles, static_cast<std::uint32_t>(triangles.size()),
                              kModelLayerVertexFormat, sizeof(ModelLayerVertex), triangles.data());
  saved.Restore();
  return drawn;
}

RenderLayerModels::RenderLayerModels() : quad_(MakeQuadModel()), cube_(MakeCubeModel()) {}

const ModelDescription& RenderLayerModels::Shape(Controls::ModelShape shape) const {
  return shape == Controls::ModelShape::Cube ? cube_ : quad_;
}

void RenderLayerModels::DrawModel(const Controls::ModelOutput& output) {
  Math::Matrix identity;
  identity.SetIdentity();
  const Draw::VfxLightBlock* lights = nullptr;
  if (output.lit) {
    const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
    if (state.lightSlots != nullptr) {
      Draw::VfxLightBlock& block = Draw::VfxLightBlock::Instance();
      Draw::SetLights(block, state.lightSlots);
      lights = &block;
    }
  }
  RI::BaseTexture* texture = nullptr;
  const Draw::IEffectTextureSource* source = Draw::VfxDrawState::Instance().textures != nullptr
                                                 ? Draw::VfxDrawState::Instance().textures
                                                 : textures_;
  if (output.texture >= 0 && source != nullptr)
    texture = source->FindTexture(static_cast<std::uint32_t>(output.texture));
  const Math::Matrix& world = output.world != nullptr ? *output.world : identity;
  const Draw::IEffectModelSource* models =
      Draw::VfxDrawState::Instance().models != nullptr ? Draw::VfxDrawState::Instance().models : models_;
  if (output.model >= 0 && models != nullptr) {
    if (const Draw::IEffectModel* loaded = models->FindModel(static_cast<std::uint32_t>(output.model))) {
      Draw::EffectModelDraw draw;
      draw.world = world;
      std::copy(output.color, output.color + 4, draw.color);
      draw.blend = output.blend;
      draw.texture = texture;
      draw.lights = lights;
      loaded->DrawOnRenderLayer(draw);
      return;
    }
  }
  DrawModelOnRenderLayer(Shape(output.shape), world, output.color, output.blend, texture, lights);
}

RenderLayerModels& RenderLayerModels::Instance() {
  static RenderLayerModels renderer;
  return renderer;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
