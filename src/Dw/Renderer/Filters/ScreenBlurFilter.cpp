#include "src/Dw/Renderer/Filters/ScreenBlurFilter.h"

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

ScreenBlurFilter::ScreenBlurFilter() {
  programs_.Create(FilterShader::PassThroughVertexProgram(), ScreenBlurPrograms::HistoryPixel());
  colourHandle_ = programs_.PixelConstant("s_color");
  historySampler_ = programs_.PixelSampler("s_historySampler");
}

ScreenBlurFilter::~ScreenBlurFilter() = default;

void ScreenBlurFilter::BuildHistoryQuad(std::uint32_t width, std::uint32_t height,
                                        QuadVertex (&out)[4]) const {
  const float x0 = (-1.0f - quadOffset_.x) * quadScale_;
  const float y0 = (1.0f - quadOffset_.y) * quadScale_;
  const float x1 = (1.0f - quadOffset_.z) * quadScale_;
  const float y1 = (-1.0f - quadOffset_.w) * quadScale_;
  const float dx = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  const float dy = height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
  out[0] = QuadVertex{x0 - dx, y0 + dy, 0.0f, 0.0f, 0.0f};
  out[1] = QuadVertex{x1 - dx, y0 + dy, 0.0f, 1.0f, 0.0f};
  out[2] = QuadVertex{x1 - dx, y1 + dy, 0.0f, 1.0f, 1.0f};
  out[3] = QuadVertex{x0 - dx, y1 + dy, 0.0f, 0.0f, 1.0f};
}

bool ScreenBlurFilter::Apply(const Math::Matrix&, DrawContext&) {
  if (historyValid_ != 0 && history_ != nullptr) {
    BeginTargetPass(current_);
    GRC::SetAlphaTest(false);
    GRC::SetDepthTest(false);
    GRC::SetStencilEnabled(false);
    GRC::SetDepthWrite(false);
    GRC::SetCullMode(kCullNone);
    GRC::SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha, kBlendSourceAlpha,
                         kBlendInverseSourceAlpha);
    GRC::SetAlphaBlend(true);
    BindSampler(historySampler_, ColourOf(history_), kFilterLinear);
    programs_.Bind();
    const float colour[4] = {colour_.x, colour_.y, colour_.z, colour_.w};
    SetPixelConstant(programs_.Pixel(), colourHandle_, colour);
    QuadVertex quad[4];
    BuildHistoryQuad(current_ != nullptr ? current_->GetWidth() : 0,
                     current_ != nullptr ? current_->GetHeight() : 0, quad);
    GRC::DrawUserPrimitives(GRC::kTriangleFan, 4, kFormatXyzTex1, kQuadStride, quad);
    GRC::SetAlphaBlend(false);
  }
  RI::EndScene();
  RI::BaseTexture* from = ColourOf(current_);
  RI::BaseTexture* to = ColourOf(history_);
  if (from != nullptr && to != nullptr)
    GRC::CopyRenderTargetSurface(from->GetLevel0Surface(), to->GetLevel0Surface());
  RI::BeginScene();
  historyValid_ = history_ != nullptr ? 1 : 0;
  return false;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
