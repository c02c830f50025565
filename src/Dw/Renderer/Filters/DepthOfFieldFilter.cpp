#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

DepthOfFieldFilter::DepthOfFieldFilter() {
  const FilterShader::Code vertex = DepthOfFieldPrograms::Vertex();
  near_.Create(vertex, DepthOfFieldPrograms::NearPixel());
  blur_.Create(vertex, DepthOfFieldPrograms::BlurPixel());
  far_.Create(vertex, DepthOfFieldPrograms::FarPixel());
  nearWvp_ = near_.VertexConstant("wvpMatrix");
  nearTexel_ = near_.PixelConstant("invSrcTextureSize");
  nearSource_ = near_.PixelSampler("srcSampler");
  nearDepth_ = near_.PixelSampler("depthSampler");
  nearScaleBias_ = near_.PixelConstant("ScaleBias");
  nearLimit_ = near_.PixelConstant("NearLimit");
  blurWvp_ = blur_.VertexConstant("wvpMatrix");
  blurTexel_ = blur_.PixelConstant("invSrcTextureSize");
  blurSource_ = blur_.PixelSampler("srcSampler");
  farWvp_ = far_.VertexConstant("wvpMatrix");
  farSource_ = far_.PixelSampler("srcSampler");
  farFrame_ = far_.PixelSampler("frameSampler");
  farTexel_ = far_.PixelConstant("invSrcTextureSize");
  farDepth_ = far_.PixelSampler("depthSampler");
  farScaleBias_ = far_.PixelConstant("ScaleBias");
  farLimit_ = far_.PixelConstant("FarLimit");
}

DepthOfFieldFilter::~DepthOfFieldFilter() = default;

void DepthOfFieldFilter::SetFocusRange(float value) {
  const float sum = nearRange_ + farRange_;
  if (sum > 0.0f) {
    const float scale = value / sum;
    nearRange_ *= scale;
    farRange_ *= scale;
  } else {
    // Both ranges 0 leave no ratio to keep; an even split avoids 0 / 0.
    nearRange_ = farRange_ = value * 0.5f;
  }
  if (nearRange_ < 0.0f) nearRange_ = 0.0f;
  if (farRange_ < 0.0f) farRange_ = 0.0f;
}

void DepthOfFieldFilter::SetTargets(RenderTexture* destination, RenderTexture* source,
                                    RenderTexture* spareReduced, RenderTexture* blurA, RenderTexture* blurB) {
  destination_ = destination;
  source_ = source;
  spareReduced_ = spareReduced;
  blurA_ = blurA;
  blurB_ = blurB;
}

DepthOfFieldFilter::Limits DepthOfFieldFilter::ComputeLimits() const {
  Limits l;
  l.nearFocusEnd = focusDistance_ - nearRange_;
  l.nearBlurLimit = l.nearFocusEnd - nearTransition_;
  l.farFocusStart = focusDistance_ + farRange_;
  l.farBlurLimit = l.farFocusStart + farTransition_;
  return l;
}

void DepthOfFieldFilter::ComputeScaleBias(float (&out)[4]) const {
  const Limits l = ComputeLimits();
  float g = l.nearFocusEnd - l.nearBlurLimit;
  if (!(g > 0.0f)) g = kMinimumTransition;
  const float m = -1.0f / g;
  out[0] = m;
  out[1] = 1.0f - l.nearBlurLimit * m;
  float f = l.farBlurLimit - l.farFocusStart;
  if (!(f > 0.0f)) f = kMinimumTransition;
  const float h = 1.0f / f;
  out[2] = h;
  out[3] = -l.farFocusStart * h;
}

bool DepthOfFieldFilter::Apply(const Math::Matrix&, DrawContext&) {
  limits_ = ComputeLimits();
  for (int stage = 0; stage < kSamplerStages; ++stage) {
    GRC::SetSamplerFilter(stage, kFilterLinear, kFilterLinear, kFilterNone, 0);
    GRC::SetSamplerAddress(stage, kAddressClamp, kAddressClamp, kAddressWrap, 0);
  }
  GRC::SetAlphaBlend(false);
  GRC::SetAlphaTest(false);
  GRC::SetDepthTest(false);
  NearPass();
  FarPass();
  return true;
}

void DepthOfFieldFilter::NearPass() {
  Math::Matrix identity;
  identity.SetIdentity();
  GRC::SetDepthTest(false);
  const float sw = source_ != nullptr && source_->GetWidth() != 0 ? 1.0f / source_->GetWidth() : 0.0f;
  const float sh = source_ != nullptr && source_->GetHeight() != 0 ? 1.0f / source_->GetHeight() : 0.0f;
  float scaleBias[4];
  ComputeScaleBias(scaleBias);

  BeginTargetPass(blurA_);
  near_.Bind();
  SetVertexMatrix(near_.Vertex(), nearWvp_, identity);
  const float texel[4] = {sw, sh, 0.0f, 0.0f};
  SetPixelConstant(near_.Pixel(), nearTexel_, texel);
  BindSampler(nearSource_, ColourOf(source_), kFilterLinear);
  BindSampler(nearDepth_, depthTexture_, kFilterPoint);
  const float nearBias[4] = {scaleBias[0], scaleBias[1], 0.0f, 0.0f};
  SetPixelConstant(near_.Pixel(), nearScaleBias_, nearBias);
  const float limit[4] = {nearStrength_, farStrength_, 0.0f, 0.0f};
  SetPixelConstant(near_.Pixel(), nearLimit_, limit);
  DrawFilterQuad();

  const float quarter[4] = {4.0f * sw, 4.0f * sh, 0.0f, 0.0f};
  BeginTargetPass(blurB_);
  blur_.Bind();
  SetVertexMatrix(blur_.Vertex(), blurWvp_, identity);
  SetPixelConstant(blur_.Pixel(), blurTexel_, quarter);
  BindSampler(blurSource_, ColourOf(blurA_), kFilterLinear);
  DrawFilterQuad();

  BeginTargetPass(blurA_);
  blur_.Bind();
  BindSampler(blurSource_, ColourOf(blurB_), kFilterLinear);
  DrawFilterQuad();
}

void DepthOfFieldFilter::FarPass() {
  Math::Matrix identity;
  identity.SetIdentity();
  const float sw = source_ != nullptr && source_->GetWidth() != 0 ? 1.0f / source_->GetWidth() : 0.0f;
  const float sh = source_ != nullptr && source_->GetHeight() != 0 ? 1.0f / source_->GetHeight() : 0.0f;
  float scaleBias[4];
  ComputeScaleBias(scaleBias);

  BeginTargetPass(destination_);
  far_.Bind();
  SetVertexMatrix(far_.Vertex(), farWvp_, identity);
  BindSampler(farSource_, ColourOf(blurA_), kFilterLinear);
  BindSampler(farFrame_, ColourOf(source_), kFilterPoint);
  BindSampler(farDepth_, depthTexture_, kFilterPoint);
  const float texel[4] = {sw, sh, 0.0f, 0.0f};
  SetPixelConstant(far_.Pixel(), farTexel_, texel);
  const float farBias[4] = {scaleBias[2], scaleBias[3], 0.0f, 0.0f};
  SetPixelConstant(far_.Pixel(), farScaleBias_, farBias);
  const float limit[4] = {farStrength_, 0.0f, 0.0f, 0.0f};
  SetPixelConstant(far_.Pixel(), farLimit_, limit);
  DrawFilterQuad();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
