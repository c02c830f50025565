#include "src/Fw/Graphics/ScreenFilterChainHolder.h"

#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/LUTColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/PlaneFilter.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilter.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace DwRenderer = YORB::Ulka::Engine::Dw::Renderer;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

using Values = PostEffectValues;
using DwRenderer::AmbientOcclusionFilter;
using DwRenderer::ColorCorrectionFilter;
using DwRenderer::DepthOfFieldFilter;
using DwRenderer::GlareFilter;
using DwRenderer::LUTColorCorrectionFilter;
using DwRenderer::PlaneFilter;
using DwRenderer::RenderTexture;
using DwRenderer::ScreenBlurFilter;
using DwRenderer::ScreenFilterChain;
using DwRenderer::VolumetricLightFilter;

namespace {

// The post-effect stage's category for its holder.
constexpr const char* kHolderCategory = "Ulka.Engine.Fw.SceneObject.Graphics";

IPostEffectHolder* MakeHolder() {
  return new (kHolderCategory) ScreenFilterChainHolder();
}

}  // namespace

RenderTexture* ScreenFilterChainHolder::Wrapped::Get(RI::BaseTexture* t) {
  if (t != texture || (t != nullptr && target == nullptr)) {
    target.reset();
    texture = t;
    if (t != nullptr) target = DwRenderer::CreateRenderTexture(t, nullptr);
  }
  return target.get();
}

ScreenFilterChainHolder::ScreenFilterChainHolder() : context_(std::make_unique<DwRenderer::DrawContext>()) {}

ScreenFilterChainHolder::~ScreenFilterChainHolder() = default;

void ScreenFilterChainHolder::SetInputs(RI::BaseTexture* const (&inputs)[kInputCount]) {
  RenderTexture* reduced[ScreenFilterChain::kReducedTargets];
  for (int i = 0; i < ScreenFilterChain::kReducedTargets; ++i) reduced[i] = inputs_[2 + i].Get(inputs[2 + i]);
  chain_.SetTargets(inputs_[0].Get(inputs[0]), inputs_[1].Get(inputs[1]), reduced);
}

void ScreenFilterChainHolder::SetWorkTexture(RI::BaseTexture* texture) {
  chain_.SetScreenBlurHistory(history_.Get(texture));
}

void ScreenFilterChainHolder::SetDepthInput(RI::BaseTexture* depth) {
  chain_.SetDepthTexture(depth);
}

DwRenderer::DrawContext& ScreenFilterChainHolder::ContextOf(IRendererDrawManager* drawManager) {
  // The world's own context when the renderer's draw manager is behind it:
  // the cell-edge colour and the latitude base must reach its draws.
  DwRenderer::DrawManager* world = drawManager != nullptr ? drawManager->GetRendererDrawManager() : nullptr;
  return world != nullptr ? world->GetContext() : *context_;
}

void ScreenFilterChainHolder::PrepareView(IRendererDrawManager* drawManager, CameraRecord* record) {
  DwRenderer::DrawContext& context = ContextOf(drawManager);
  context.latitudeBase = values_.glare.enabled != 0 ? kGlareLatitude : 1.0f;
  if (record != nullptr) context.projection.Assign(record->projection);
  chain_.SetShadowLightDirection(context);
  chain_.CopyCellEdgeColour(context);
}

void ScreenFilterChainHolder::UpdateAnimatedFilters(Common::FrameTicks elapsedTicks) {
  ApplyValues();
  chain_.Update(elapsedTicks);
}

void ScreenFilterChainHolder::ApplyValues() {
  using F = ScreenFilterChain;
  chain_.SetEnabled(F::kGlare, values_.glare.enabled != 0);
  chain_.SetEnabled(F::kDepthOfField, values_.depthOfField.enabled != 0);
  chain_.SetEnabled(F::kAmbientOcclusion, values_.ambientOcclusion.enabled != 0);
  chain_.SetEnabled(F::kColourCorrection, values_.colourCorrection.enabled != 0);
  chain_.SetEnabled(F::kLutColourCorrection, values_.lookUpTable.enabled != 0);
  chain_.SetEnabled(F::kScreenBlur, values_.screenBlur.enabled != 0);
  chain_.SetEnabled(F::kVolumetricLight, values_.volumetricLight.enabled != 0);
  chain_.SetEnabled(F::kPlane, values_.plane.enabled != 0);

  if (GlareFilter* g = chain_.GetGlare()) {
    g->SetQuality(values_.glare.type);
    g->SetThreshold(values_.glare.threshold);
    g->SetIntensity(values_.glare.brightness);
    g->SetSaturation(values_.glare.saturation);
    g->SetFurther(values_.glare.extra);
  }
  if (DepthOfFieldFilter* d = chain_.GetDepthOfField()) {
    const Values::DepthOfField& v = values_.depthOfField;
    d->SetFocusDistance(v.focusDistance);
    d->SetNearRange(v.focusRangeNear);
    d->SetFarRange(v.focusRangeFar);
    d->SetNearTransition(v.nearRange);
    d->SetFarTransition(v.farRange);
    d->SetStrength(v.nearLimit, v.farLimit);
  }
  if (AmbientOcclusionFilter* a = chain_.GetAmbientOcclusion()) {
    const Values::AmbientOcclusion& v = values_.ambientOcclusion;
    a->SetMode(v.mode);
    a->SetStrength(v.values[0]);
    a->SetRadius(v.values[1]);
    a->SetBlurRadius(v.values[2]);
    a->SetDepthWeight(v.values[3]);
  }
  if (ColorCorrectionFilter* c = chain_.GetColourCorrection()) {
    const Values::ColourCorrection& v = values_.colourCorrection;
    c->SetHue(v.hsv.x);
    c->SetSaturation(v.hsv.y);
    c->SetOffset(v.hsv.z);
    c->SetGain(v.brightness);
    c->SetContrast(v.contrast);
    c->SetNoiseAmount(v.noiseAmount);
    c->SetNoiseSpeed(v.noiseOffset);
    c->SetGreyScaleNoise(v.greyScaleNoise != 0);
    c->SetVignettingBlendType(v.vignettingBlendType);
    c->SetVignettingRange(v.vignetting);
    c->SetVignettingDarkness(v.vignettingDarkness);
  }
  if (LUTColorCorrectionFilter* l = chain_.GetLutColourCorrection()) {
    const Values::LookUpTable& v = values_.lookUpTable;
    // Upload only a changed table.
    if (!tableKnown_ || std::memcmp(tableUploaded_, v.table, sizeof tableUploaded_) != 0) {
      l->SetTable(v.table);
      std::memcpy(tableUploaded_, v.table, sizeof tableUploaded_);
      tableKnown_ = true;
    }
    l->SetVignetteOffset(v.vector.x);
    l->SetVignettePower(v.vector.y);
    l->SetVignetteStrength(v.value);
    l->SetVignetteMode(v.integer);
  }
  if (ScreenBlurFilter* s = chain_.GetScreenBlur()) {
    s->SetQuadOffset(values_.screenBlur.position);
    s->SetQuadScale(values_.screenBlur.scale);
    s->SetColour(values_.screenBlur.colour);
  }
  if (VolumetricLightFilter* l = chain_.GetVolumetricLight()) {
    const float* f = values_.volumetricLight.values;
    l->SetDecay(f[0]);
    l->SetStartWeight(f[1]);
    l->SetSkyDepth(f[2]);
    l->SetDecayFlicker(f[3]);
    l->SetStartWeightFlicker(f[4]);
    l->SetRadius(f[5]);
    l->SetRadiusFlicker(f[6]);
    l->SetAlpha(f[7]);
    l->SetDistanceLimit(f[8]);
    l->SetFlickerSpeed(f[9]);
    l->SetCentreColour(values_.volumetricLight.vectors[0]);
    l->SetEdgeColour(values_.volumetricLight.vectors[1]);
    l->SetLightPosition(values_.volumetricLight.vectors[2]);
    l->SetRadialPassCount(values_.volumetricLight.integers[0]);
  }
  if (PlaneFilter* p = chain_.GetPlane()) {
    p->SetBlendMode(values_.plane.integer);
    p->SetPlaneIntensity(values_.plane.values[0]);
    p->SetDefocusRatio(values_.plane.values[1]);
  }
}

RI::BaseTexture* ScreenFilterChainHolder::RunChain(IRendererDrawManager* drawManager,
                                                   const Math::Matrix& matrix, CameraRecord* record,
                                                   RI::BaseTexture* source) {
  ApplyValues();
  DwRenderer::DrawContext& context = ContextOf(drawManager);
  if (record != nullptr) context.projection.Assign(record->projection);
  // The depth-shadow joints come from the layers of the renderer's draw
  // manager behind the world's; without one the depth shadow is skipped.
  DwRenderer::DrawManager* layers = drawManager != nullptr ? drawManager->GetRendererDrawManager() : nullptr;
  RenderTexture* result = chain_.Run(layers, matrix, context, source_.Get(source));
  RI::BaseTexture* texture = result != nullptr ? result->GetColorTexture(0) : nullptr;
  return texture != nullptr ? texture : source;
}

void InstallScreenFilterChainHolder() {
  SetPostEffectHolderFactory(&MakeHolder);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
