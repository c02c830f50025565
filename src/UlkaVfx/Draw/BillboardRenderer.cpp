#include "src/UlkaVfx/Draw/BillboardRenderer.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/UlkaVfx/Draw/DefaultProgramRestore.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace RI = Dw::RenderInterface;
namespace GRC = RI::GRC;
namespace Controls = Vfx::VekControl::Controls;

namespace {

// Engine codes of the render layer.
constexpr std::uint32_t kQuadCullNone = 0;
constexpr std::uint32_t kQuadBlendOne = 1;
constexpr std::uint32_t kQuadBlendSourceAlpha = 6;
constexpr std::uint32_t kQuadBlendInverseSourceAlpha = 7;
// Default-set programs: position and colour; position, colour and texture.
constexpr int kQuadColourProgram = 0;
constexpr int kQuadTexturedProgram = 1;
constexpr int kCornersOfTwoTriangles[] = {0, 1, 2, 0, 2, 3};

// 0xAARRGGBB to the layer's byte order R, G, B, A.
std::uint32_t ColourToByteOrder(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF;
  const std::uint32_t b = argb & 0xFF;
  return (argb & 0xFF00FF00u) | (b << 16) | r;
}

struct SavedQuadState {
  Math::Matrix transforms[3];
  RI::RenderStateRecords states;
  RI::ShaderBindings shaders;
  RI::BaseTexture* texture = nullptr;

  SavedQuadState() {
    for (int slot = 0; slot < 3; ++slot) transforms[slot] = GRC::GetTransform(slot);
    const RI::ImmediateState& immediate = GRC::GetImmediateState();
    states = immediate.states;
    shaders = immediate.shaders;
    texture = immediate.samplers[0].texture;
  }

  void Restore() const {
    GRC::SetAlphaBlend(states.alphaBlend != 0);
    GRC::SetDepthWrite(states.depthWrite != 0);
    GRC::SetCullMode(states.cull);
    GRC::SetBlendFactors(states.srcBlend, states.dstBlend, states.srcBlendAlpha, states.dstBlendAlpha);
    GRC::SetTexture(0, texture);
    RestorePrograms(shaders);
    for (int slot = 0; slot < 3; ++slot) GRC::SetTransform(slot, transforms[slot]);
  }
};

// The draw state's linear fog by view depth (views look down -z), applied
// to each vertex colour as the fixed pipeline's fog would: the colour moves
// towards the fog colour by the fogged share; alpha stays. No fog when its
// far distance is not beyond its near one.
class BillboardVertexFog {
 public:
  explicit BillboardVertexFog(const VfxDrawState& state)
      : view_(state.camera.view),
        near_(state.fogParameters[0]),
        far_(state.fogParameters[1]),
        on_(state.fogParameters[1] > state.fogParameters[0]) {
    for (int c = 0; c < 3; ++c) colour_[c] = std::clamp(state.fogColour[c], 0.0f, 1.0f);
  }

  std::uint32_t Apply(const Controls::BillboardVertex& v, std::uint32_t argb) const {
    if (!on_) return argb;
    const float depth = -(v.x * view_.m[0][2] + v.y * view_.m[1][2] + v.z * view_.m[2][2] + view_.m[3][2]);
    const float clear = std::clamp((far_ - depth) / (far_ - near_), 0.0f, 1.0f);
    std::uint32_t out = argb & 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;  // red, green, blue
      const float channel = static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
      const float fogged = channel * clear + colour_[c] * (1.0f - clear);
      out |= static_cast<std::uint32_t>(std::lround(std::clamp(fogged, 0.0f, 1.0f) * 255.0f)) << shift;
    }
    return out;
  }

 private:
  Math::Matrix view_;
  float near_;
  float far_;
  bool on_;
  float colour_[3] = {};
};

}  // namespace

std::size_t DrawBillboardsOnRenderLayer(const Controls::BillboardVertex* vertices, std::size_t vertexCount,
                                        RI::BaseTexture* texture, bool additive) {
  const std::size_t quads = vertexCount / Controls::kBillboardCorners;
  if (vertices == nullptr || quads == 0) return 0;
  const BillboardVertexFog fog(VfxDrawState::Instance());
  std::vector<Controls::BillboardVertex> triangles;
  triangles.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const Controls::BillboardVertex* corners = vertices + q * Controls::kBillboardCorners;
    for (int i : kCornersOfTwoTriangles) {
      Controls::BillboardVertex v = corners[i];
      v.color = ColourToByteOrder(fog.Apply(v, v.color));
      triangles.push_back(v);
    }
  }

  const SavedQuadState saved;
  const VfxDrawState& state = VfxDrawState::Instance();
  Math::Matrix identity;
  identity.SetIdentity();
  GRC::SetTransform(GRC::kWorld, identity);
  GRC::SetTransform(GRC::kView, state.camera.view);
  GRC::SetTransform(GRC::kProjection, state.camera.projection);
  const int program = texture != nullptr ? kQuadTexturedProgram : kQuadColourProgram;
  GRC::SetDefaultVertexShader(program);
  GRC::SetDefaultPixelShader(program);
  if (texture != nullptr) GRC::SetTexture(0, texture);
  GRC::SetCullMode(kQuadCullNone);
  GRC::SetAlphaBlend(true);
  const std::uint32_t destination = additive ? kQuadBlendOne : kQuadBlendInverseSourceAlpha;
  GRC::SetBlendFactors(kQuadBlendSourceAlpha, destination, kQuadBlendSourceAlpha, destination);
  GRC::SetDepthWrite(false);
  const std::uint32_t drawn =
      GRC::DrawUserPrimitives(GRC::kTriangles, static_cast<std::uint32_t>(triangles.size()),
                              kBillboardVertexFormat, sizeof(Controls::BillboardVertex), triangles.data());
  saved.Restore();
  return drawn / 2;
}

const Math::Matrix* RenderLayerBillboards::GetView() const {
  return &VfxDrawState::Instance().camera.view;
}

void RenderLayerBillboards::DrawBillboards(const Controls::BillboardOutput& output) {
  RI::BaseTexture* texture = nullptr;
  const IEffectTextureSource* source =
      VfxDrawState::Instance().textures != nullptr ? VfxDrawState::Instance().textures : textures_;
  if (output.texture >= 0 && source != nullptr)
    texture = source->FindTexture(static_cast<std::uint32_t>(output.texture));
  const std::size_t quads = DrawBillboardsOnRenderLayer(output.vertices, output.count, texture,
                                                        output.blend == Controls::BillboardBlend::Additive);
  quads_.fetch_add(quads, std::memory_order_relaxed);
  if (texture != nullptr) texturedQuads_.fetch_add(quads, std::memory_order_relaxed);
}

RenderLayerBillboards& RenderLayerBillboards::Instance() {
  static RenderLayerBillboards renderer;
  return renderer;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
