#include "src/UlkaVfx/Draw/BillboardRenderer.h"

#include "src/Dw/DefaultShader.h"
#include "src/Dw/ImmediateLayer.h"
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

}  // namespace

std::size_t DrawBillboardsOnRenderLayer(const Controls::BillboardVertex* vertices, std::size_t vertexCount,
                                        RI::BaseTexture* texture, bool additive) {
  const std::size_t quads = vertexCount / Controls::kBillboardCorners;
  if (vertices == nullptr || quads == 0) return 0;
  std::vector<Controls::BillboardVertex> triangles;
  triangles.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const Controls::BillboardVertex* corners = vertices + q * Controls::kBillboardCorners;
    for (int i : kCornersOfTwoTriangles) {
      Controls::BillboardVertex v = corners[i];
      v.color = ColourToByteOrder(v.color);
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
  DrawBillboardsOnRenderLayer(output.vertices, output.count, nullptr,
                              output.blend == Controls::BillboardBlend::Additive);
}

RenderLayerBillboards& RenderLayerBillboards::Instance() {
  static RenderLayerBillboards renderer;
  return renderer;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
