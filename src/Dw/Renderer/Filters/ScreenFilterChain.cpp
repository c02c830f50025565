#include "src/Dw/Renderer/Filters/ScreenFilterChain.h"

#include <cmath>
#include <new>

#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawables/IDrawLayerList.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"
#include "src/Dw/Renderer/Filters/CellEdgeFilter.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"
#include "src/Dw/Renderer/Filters/DepthShadowFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/LUTColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/PlaneFilter.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilter.h"
#include "src/Dw/Renderer/Filters/VolumetricCloudFilter.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;

namespace {

// A filter that cannot be allocated stays absent; the chain skips it.
template <typename T>
T* MakeFilter() {
  try {
    return new (ScreenFilterChain::kCategory) T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <typename T>
void DeleteFilter(T*& filter) {
  delete filter;
  filter = nullptr;
}

Math::Vector Normalised3(const Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0f)) return Math::Vector{v.x, v.y, v.z, v.w};
  return Math::Vector{v.x / length, v.y / length, v.z / length, v.w};
}

void Swap(RenderTexture*& image, RenderTexture*& spare) {
  RenderTexture* t = image;
  image = spare;
  spare = t;
}

}  // namespace

ScreenFilterChain::ScreenFilterChain() {
  glare_ = MakeFilter<GlareFilter>();
  depthOfField_ = MakeFilter<DepthOfFieldFilter>();
  ambientOcclusion_ = MakeFilter<AmbientOcclusionFilter>();
  volumetricLight_ = MakeFilter<VolumetricLightFilter>();
  colourCorrection_ = MakeFilter<ColorCorrectionFilter>();
  lutColourCorrection_ = MakeFilter<LUTColorCorrectionFilter>();
  plane_ = MakeFilter<PlaneFilter>();
  screenBlur_ = MakeFilter<ScreenBlurFilter>();
  volumetricCloud_ = MakeFilter<VolumetricCloudFilter>();
  depthShadow_ = MakeFilter<DepthShadowFilter>();
}

ScreenFilterChain::~ScreenFilterChain() {
  DeleteFilter(depthShadow_);
  DeleteFilter(volumetricCloud_);
  DeleteFilter(screenBlur_);
  DeleteFilter(plane_);
  DeleteFilter(lutColourCorrection_);
  DeleteFilter(colourCorrection_);
  DeleteFilter(volumetricLight_);
  DeleteFilter(cellEdge_);
  DeleteFilter(ambientOcclusion_);
  DeleteFilter(depthOfField_);
  DeleteFilter(glare_);
}

void ScreenFilterChain::SetTargets(RenderTexture* workA, RenderTexture* workB,
                                   RenderTexture* const (&reduced)[kReducedTargets]) {
  workA_ = workA;
  workB_ = workB;
  for (int i = 0; i < kReducedTargets; ++i) reduced_[i] = reduced[i];
}

void ScreenFilterChain::SetDepthTexture(RI::BaseTexture* texture) {
  if (depthOfField_) depthOfField_->SetDepthTexture(texture);
  if (volumetricLight_) volumetricLight_->SetDepthTexture(texture);
  if (glare_) glare_->SetDepthTexture(texture);
  if (depthShadow_) depthShadow_->SetDepthTexture(texture);
  if (ambientOcclusion_) ambientOcclusion_->SetDepthTexture(texture);
  if (volumetricCloud_) volumetricCloud_->SetDepthTexture(texture);
}

void ScreenFilterChain::SetShadowLightDirection(const DrawContext& context) {
  if (context.lightDirectionOverridden != 0) {
    depthShadowDirection_ = Normalised3(context.lightDirectionOverride);
  } else {
    depthShadowDirection_ = Normalised3(context.lightDirection);
    secondDirection_ = depthShadowDirection_;
  }
}

void ScreenFilterChain::SetCellEdge(bool on) {
  if (on) {
    CellEdgeFilter* next = MakeFilter<CellEdgeFilter>();
    DeleteFilter(cellEdge_);
    cellEdge_ = next;
  } else {
    DeleteFilter(cellEdge_);
  }
}

void ScreenFilterChain::CopyCellEdgeColour(DrawContext& context) const {
  if (cellEdge_ == nullptr) return;
  for (int i = 0; i < 4; ++i) context.cellEdgeColour[i] = cellEdge_->GetEdgeColour()[i];
}

void ScreenFilterChain::Update(Common::FrameTicks elapsedTicks) {
  if (Runs(kVolumetricLight, volumetricLight_)) volumetricLight_->Update(elapsedTicks);
  if (Runs(kColourCorrection, colourCorrection_)) colourCorrection_->Update(elapsedTicks);
}

void ScreenFilterChain::SetEnabled(Filter filter, bool on) {
  if (filter < 0 || filter >= kFilterCount) return;
  enabled_[filter] = on ? 1 : 0;
  // Switching the screen blur off invalidates its history.
  if (filter == kScreenBlur && !on && screenBlur_ != nullptr) screenBlur_->ResetHistory();
}

bool ScreenFilterChain::IsEnabled(Filter filter) const {
  return filter >= 0 && filter < kFilterCount && enabled_[filter] != 0;
}

bool ScreenFilterChain::Runs(Filter filter, const void* object) const {
  return enabled_[filter] != 0 && object != nullptr;
}

void ScreenFilterChain::SetScreenBlurHistory(RenderTexture* history) {
  if (screenBlur_) screenBlur_->SetHistory(history);
}

void ScreenFilterChain::ResetScreenBlur() {
  if (screenBlur_) screenBlur_->ResetHistory();
}

void ScreenFilterChain::RunDepthShadow(IDrawLayerList* layers, DrawContext& context, RenderTexture* source,
                                       RenderTexture*& image, RenderTexture*& spare) {
  DepthShadowFilter& filter = *depthShadow_;
  filter.SetShapeCount(0);
  filter.SetLightDirection(depthShadowDirection_);
  filter.SetTargets(workA_, source, workB_);
  const DepthShadowFilter::ShapeParameters p = filter.GetShapeParameters();
  for (std::int32_t i = 0; i < layers->GetLayerCount(); ++i) {
    DrawLayer* layer = layers->GetLayer(i);
    if (layer == nullptr || layer->enabled == 0) continue;
    for (DrawableNode* node : layer->index.QueryByFlags(kDepthShadowQueryMask)) {
      auto* anchors = dynamic_cast<IDepthShadowAnchors*>(node);
      if (anchors == nullptr) continue;
      const std::int32_t count = anchors->GetDepthShadowJointCount();
      for (std::int32_t a = 0; a < count; ++a) {
        Math::Matrix joint;
        if (!anchors->GetDepthShadowJoint(a, &joint)) continue;
        filter.AddJointShape(context, joint, p.rotation, p.halfExtents, p.offset, p.radialExponent,
                             p.heightExponent);
      }
    }
  }
  if (filter.Resolve(context)) {
    image = workA_;
    spare = source;
  }
}

RenderTexture* ScreenFilterChain::Run(IDrawLayerList* layers, const Math::Matrix& transform,
                                      DrawContext& context, RenderTexture* source) {
  RI::BeginScene();
  context.meshWorld.SetIdentity();
  context.view.Assign(GRC::GetTransform(GRC::kView));
  context.projection.Assign(GRC::GetTransform(GRC::kProjection));
  context.BeginView();

  GRC::SetAlphaToCoverage(false);
  GRC::SetDepthTest(false);
  GRC::SetAlphaBlend(false);
  GRC::SetDepthWrite(false);
  GRC::SetAlphaTest(false);
  GRC::SetStencilEnabled(false);
  GRC::SetColorWriteMask(15);
  GRC::SetLightingEnabled(false);
  GRC::SetCullMode(FilterPass::kCullNone);

  RenderTexture* image = source;
  RenderTexture* spare = workA_;

  if (Runs(kDepthShadow, depthShadow_) && layers != nullptr)
    RunDepthShadow(layers, context, source, image, spare);
  if (Runs(kAmbientOcclusion, ambientOcclusion_)) {
    ambientOcclusion_->SetTargets(spare, image, reduced_[0], reduced_[1]);
    if (ambientOcclusion_->Apply(transform, context)) Swap(image, spare);
  }
  if (Runs(kGlare, glare_)) {
    glare_->SetTargets(image, spare, reduced_);
    if (glare_->Apply(transform, context)) {
      Swap(image, spare);
      applied_[kGlare].fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (Runs(kVolumetricLight, volumetricLight_)) {
    volumetricLight_->SetTargets(reduced_[2], reduced_[3], image, spare);
    if (volumetricLight_->Apply(transform, context)) Swap(image, spare);
  }
  if (Runs(kVolumetricCloud, volumetricCloud_)) {
    volumetricCloud_->SetTargets(reduced_[0], spare, image);
    volumetricCloud_->SetVolume(cloudNode_, cloudTexture_);
    if (volumetricCloud_->Apply(transform, context)) Swap(image, spare);
  }
  if (Runs(kDepthOfField, depthOfField_)) {
    depthOfField_->SetTargets(spare, image, reduced_[1], reduced_[2], reduced_[3]);
    if (depthOfField_->Apply(transform, context)) {
      Swap(image, spare);
      applied_[kDepthOfField].fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (Runs(kColourCorrection, colourCorrection_)) {
    colourCorrection_->SetTargets(spare, image);
    if (colourCorrection_->Apply(transform, context)) Swap(image, spare);
  }
  if (Runs(kLutColourCorrection, lutColourCorrection_)) {
    lutColourCorrection_->SetTargets(spare, image);
    if (lutColourCorrection_->Apply(transform, context)) Swap(image, spare);
  }
  if (Runs(kPlane, plane_)) {
    plane_->SetTargets(spare, image, planeSource_ != nullptr ? planeSource_ : image, reduced_);
    if (plane_->Apply(transform, context)) image = spare;
  }
  if (Runs(kScreenBlur, screenBlur_)) {
    screenBlur_->SetCurrent(image);
    screenBlur_->Apply(transform, context);
  }
  RI::EndScene();
  return image;
}

// ---- parameter accessors ----

void ScreenFilterChain::SetVolumetricLightDecay(float v) {
  if (volumetricLight_) volumetricLight_->SetDecay(v);
}
void ScreenFilterChain::SetVolumetricLightStartWeight(float v) {
  if (volumetricLight_) volumetricLight_->SetStartWeight(v);
}
void ScreenFilterChain::SetVolumetricLightSkyDepth(float v) {
  if (volumetricLight_) volumetricLight_->SetSkyDepth(v);
}
void ScreenFilterChain::SetVolumetricLightDecayFlicker(float v) {
  if (volumetricLight_) volumetricLight_->SetDecayFlicker(v);
}
void ScreenFilterChain::SetVolumetricLightStartWeightFlicker(float v) {
  if (volumetricLight_) volumetricLight_->SetStartWeightFlicker(v);
}
void ScreenFilterChain::SetVolumetricLightRadius(float v) {
  if (volumetricLight_) volumetricLight_->SetRadius(v);
}
void ScreenFilterChain::SetVolumetricLightRadiusFlicker(float v) {
  if (volumetricLight_) volumetricLight_->SetRadiusFlicker(v);
}
void ScreenFilterChain::SetVolumetricLightAlpha(float v) {
  if (volumetricLight_) volumetricLight_->SetAlpha(v);
}
void ScreenFilterChain::SetVolumetricLightDistanceLimit(float v) {
  if (volumetricLight_) volumetricLight_->SetDistanceLimit(v);
}
void ScreenFilterChain::SetVolumetricLightFlickerSpeed(float v) {
  if (volumetricLight_) volumetricLight_->SetFlickerSpeed(v);
}
Math::Vector ScreenFilterChain::GetVolumetricLightCentreColour() const {
  return volumetricLight_ ? volumetricLight_->GetCentreColour() : Math::Vector{};
}
void ScreenFilterChain::SetVolumetricLightCentreColour(const Math::Vector& v) {
  if (volumetricLight_) volumetricLight_->SetCentreColour(v);
}
Math::Vector ScreenFilterChain::GetVolumetricLightEdgeColour() const {
  return volumetricLight_ ? volumetricLight_->GetEdgeColour() : Math::Vector{};
}
void ScreenFilterChain::SetVolumetricLightEdgeColour(const Math::Vector& v) {
  if (volumetricLight_) volumetricLight_->SetEdgeColour(v);
}
Math::Vector ScreenFilterChain::GetVolumetricLightPosition() const {
  return volumetricLight_ ? volumetricLight_->GetLightPosition() : Math::Vector{};
}
void ScreenFilterChain::SetVolumetricLightPosition(const Math::Vector& v) {
  if (volumetricLight_) volumetricLight_->SetLightPosition(v);
}

Math::Vector ScreenFilterChain::GetColourCorrectionVignetting() const {
  return colourCorrection_ ? colourCorrection_->GetVignettingRange() : Math::Vector{};
}
Math::Vector ScreenFilterChain::GetColourCorrectionNoise() const {
  return colourCorrection_ ? colourCorrection_->GetNoiseVector() : Math::Vector{};
}
void ScreenFilterChain::SetColourCorrectionHue(float v) {
  if (colourCorrection_) colourCorrection_->SetHue(v);
}
void ScreenFilterChain::SetColourCorrectionSaturation(float v) {
  if (colourCorrection_) colourCorrection_->SetSaturation(v);
}
void ScreenFilterChain::SetColourCorrectionOffset(float v) {
  if (colourCorrection_) colourCorrection_->SetOffset(v);
}
void ScreenFilterChain::SetColourCorrectionContrast(float v) {
  if (colourCorrection_) colourCorrection_->SetContrast(v);
}
void ScreenFilterChain::SetColourCorrectionGain(float v) {
  if (colourCorrection_) colourCorrection_->SetGain(v);
}

Math::Vector ScreenFilterChain::GetScreenBlurQuadOffset() const {
  return screenBlur_ ? screenBlur_->GetQuadOffset() : Math::Vector{};
}
Math::Vector ScreenFilterChain::GetScreenBlurColour() const {
  return screenBlur_ ? screenBlur_->GetColour() : Math::Vector{};
}
void ScreenFilterChain::SetScreenBlurQuadScale(float v) {
  if (screenBlur_) screenBlur_->SetQuadScale(v);
}

Math::Vector ScreenFilterChain::GetLutVignetting() const {
  return lutColourCorrection_ ? lutColourCorrection_->GetVignettingValue() : Math::Vector{};
}
void ScreenFilterChain::SetLutVignetteStrength(float v) {
  if (lutColourCorrection_) lutColourCorrection_->SetVignetteStrength(v);
}

float ScreenFilterChain::GetCellEdgeWidth() const {
  return cellEdge_ ? cellEdge_->GetEdgeWidth() : 1.0f;
}
void ScreenFilterChain::SetCellEdgeWidth(float v) {
  if (cellEdge_) cellEdge_->SetEdgeWidth(v);
}
void ScreenFilterChain::GetCellEdgeColour(std::int32_t (&out)[4]) const {
  for (int i = 0; i < 4; ++i)
    out[i] = cellEdge_ ? cellEdge_->GetEdgeColour()[i] : CellEdgeFilter::kDefaultEdgeColour[i];
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
