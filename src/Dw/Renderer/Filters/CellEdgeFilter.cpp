#include "src/Dw/Renderer/Filters/CellEdgeFilter.h"

#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/CellEdgeFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {
constexpr std::uint32_t kArgbFormat = 4;
constexpr std::uint32_t kTargetUsage = 8;
// The static quad, without a half-pixel shift.
constexpr QuadVertex kQuad[4] = {
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f},
};
}  // namespace

CellEdgeFilter::CellEdgeFilter() {
  const RenderTextureDescription d{
      GRC::GetDisplayWidth(), GRC::GetDisplayHeight(), kArgbFormat, 0, 1, 0, kTargetUsage, 0};
  target_ = CreateRenderTexture(d);
  programs_.Create(CellEdgePrograms::Vertex(), CellEdgePrograms::Pixel());
}

CellEdgeFilter::~CellEdgeFilter() {
  programs_.Release();
  target_.reset();
}

void CellEdgeFilter::SetEdgeColour(const std::int32_t (&colour)[4]) {
  for (int i = 0; i < 4; ++i) edgeColour_[i] = colour[i];
}

bool CellEdgeFilter::Apply(const Math::Matrix&, DrawContext&) {
  if (target_ == nullptr) return true;
  const float w = static_cast<float>(GRC::GetDisplayWidth());
  const float h = static_cast<float>(GRC::GetDisplayHeight());
  target_->Bind();
  RI::BeginScene();
  GRC::SetCullMode(kCullNone);
  GRC::SetAlphaBlend(false);
  GRC::SetAlphaTest(false);
  GRC::SetDepthTest(false);
  GRC::SetDepthWrite(false);
  Math::Matrix identity;
  identity.SetIdentity();
  SetVertexMatrix(programs_.Vertex(), programs_.VertexConstant("wvpMatrix"), identity);
  const float shift[4] = {w > 0.0f ? edgeWidth_ / w : 0.0f, 0.0f, 0.0f, h > 0.0f ? edgeWidth_ / h : 0.0f};
  SetPixelConstant(programs_.Pixel(), programs_.PixelConstant("uvShift"), shift);
  const float colour[4] = {static_cast<float>(edgeColour_[0]) / 255.0f,
                           static_cast<float>(edgeColour_[1]) / 255.0f,
                           static_cast<float>(edgeColour_[2]) / 255.0f, 0.0f};
  SetPixelConstant(programs_.Pixel(), programs_.PixelConstant("edgeColor"), colour);
  BindSampler(programs_.PixelSampler("srcSampler"), source_, kFilterLinear);
  GRC::SetTransform(GRC::kWorld, identity);
  GRC::SetTransform(GRC::kView, identity);
  GRC::SetTransform(GRC::kProjection, identity);
  programs_.Bind();
  GRC::DrawUserPrimitives(GRC::kTriangleFan, 4, kFormatXyzTex1, kQuadStride, kQuad);
  RI::EndScene();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
