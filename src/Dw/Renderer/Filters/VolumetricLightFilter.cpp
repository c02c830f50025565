#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"

#include <cmath>

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

const float VolumetricLightFilter::kPhaseSpeed[kPhases] = {1.0f, 0.5f, 0.1f, 0.8f,  0.2f,  0.6f,
                                                           0.9f, 0.3f, 0.8f, 0.17f, 1.02f, 1.7f};
const float VolumetricLightFilter::kSmoothingWeight[kSmoothingTaps] = {0.1f, 0.23333333f, 0.33333334f,
                                                                       0.23333333f, 0.1f};

namespace {

// Angles (as x = (1 - cos) / 2) where the fade starts and where it is full.
constexpr float kFadeStart = 90.0f / 180.0f;
constexpr float kFadeFull = 120.0f / 180.0f;

float Length3(float x, float y, float z) {
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

VolumetricLightFilter::VolumetricLightFilter() {
  const FilterShader::Code pass = FilterShader::PassThroughVertexProgram();
  mask_.Create(pass, VolumetricLightPrograms::MaskPixel());
  radial_.Create(pass, VolumetricLightPrograms::RadialPixel());
  smoothingPrograms_.Create(pass, VolumetricLightPrograms::SmoothingPixel());
  composite_.Create(VolumetricLightPrograms::CompositeVertex(), VolumetricLightPrograms::CompositePixel());
  depthSampler_ = mask_.PixelSampler("DepthSampler");
  centreHandle_ = mask_.PixelConstant("SunColorCenter");
  edgeHandle_ = mask_.PixelConstant("SunColorEdge");
  maskAspect_ = mask_.PixelConstant("Aspect");
  maskParam_ = mask_.PixelConstant("Param");
  maskLight_ = mask_.PixelConstant("ScreenLightPos");
  radialSampler_ = radial_.PixelSampler("ColorSampler");
  radialLight_ = radial_.PixelConstant("ScreenLightPos");
  radialParam_ = radial_.PixelConstant("Param");
  const char* names[kSmoothingTaps] = {"blendFactor[0]", "blendFactor[1]", "blendFactor[2]", "blendFactor[3]",
                                       "blendFactor[4]"};
  for (int i = 0; i < kSmoothingTaps; ++i) blendHandles_[i] = smoothingPrograms_.PixelConstant(names[i]);
  smoothLight_ = smoothingPrograms_.PixelConstant("ScreenLightPos");
  smoothParam_ = smoothingPrograms_.PixelConstant("Param");
  smoothSampler_ = smoothingPrograms_.PixelSampler("srcSampler");
  compositeParameter_ = composite_.VertexConstant("Parameter");
  shaftSampler_ = composite_.PixelSampler("SourceSampler");
  frameSampler_ = composite_.PixelSampler("FrameBufferSampler");
  compositeAlpha_ = composite_.PixelConstant("Alpha");
}

VolumetricLightFilter::~VolumetricLightFilter() = default;

void VolumetricLightFilter::SetTargets(RenderTexture* quarterA, RenderTexture* quarterB,
                                       RenderTexture* source, RenderTexture* destination) {
  quarter_[0] = quarterA;
  quarter_[1] = quarterB;
  source_ = source;
  destination_ = destination;
}

void VolumetricLightFilter::Update(Common::FrameTicks elapsedTicks) {
  const float seconds = static_cast<float>(elapsedTicks.GetSeconds());
  for (int k = 0; k < kPhases; ++k) phases_[k] += kPhaseSpeed[k] * seconds * flickerSpeed_;
}

VolumetricLightFilter::Frame VolumetricLightFilter::ComputeFrame(const Math::Matrix& view,
                                                                 const Math::Matrix& projection) const {
  Frame f{};
  auto mean = [this](int i) {
    return (std::sin(phases_[i]) + std::sin(phases_[i + 1]) + std::sin(phases_[i + 2])) / 3.0f;
  };
  const float radius = radius_ * (1.0f + mean(0) * radiusFlicker_);
  const float start = startWeight_ * (1.0f + mean(3) * startWeightFlicker_);
  const float decay = decay_ * (1.0f + mean(6) * decayFlicker_);
  f.theta = 0.1f * mean(9);

  Math::Matrix inverse;
  view.InverseOrthonormal(inverse);
  const float* c = inverse.m[3];
  const float* z = inverse.m[2];
  const float lx = lightPosition_.x - c[0], ly = lightPosition_.y - c[1], lz = lightPosition_.z - c[2];
  const float ll = Length3(lx, ly, lz), zl = Length3(z[0], z[1], z[2]);
  const float q = ll > 0.0f && zl > 0.0f ? (lx * z[0] + ly * z[1] + lz * z[2]) / (ll * zl) : 0.0f;
  const float x = (1.0f - q) * 0.5f;
  float d = (x - kFadeStart) / (kFadeFull - kFadeStart);
  if (d > 1.0f) d = 1.0f;
  f.visibility = d;

  Math::Matrix viewProjection;
  projection.Multiply(viewProjection, view);  // view first, then projection
  const Math::Vector p{lightPosition_.x, lightPosition_.y, lightPosition_.z, 1.0f};
  Math::Vector clip;
  viewProjection.Transform(clip, p);
  float ex = clip.w != 0.0f ? clip.x / clip.w : 0.0f;
  float ey = clip.w != 0.0f ? clip.y / clip.w : 0.0f;
  const float el = std::sqrt(ex * ex + ey * ey);
  if (el >= distanceLimit_ && el > 0.0f) {
    ex *= distanceLimit_ / el;
    ey *= distanceLimit_ / el;
  }
  f.screenLight[0] = (ex + 1.0f) * 0.5f;
  f.screenLight[1] = (1.0f - ey) * 0.5f;
  f.param[0] = decay;
  f.param[1] = start;
  f.param[2] = skyDepth_;
  f.param[3] = radius;
  return f;
}

bool VolumetricLightFilter::Apply(const Math::Matrix&, DrawContext& context) {
  const Frame f = ComputeFrame(context.view, context.projection);
  if (!(f.visibility > 0.0f)) return false;
  const float light[4] = {f.screenLight[0], f.screenLight[1], 0.0f, 0.0f};
  const float a = source_ != nullptr && source_->GetHeight() != 0
                      ? static_cast<float>(source_->GetWidth()) / static_cast<float>(source_->GetHeight())
                      : 1.0f;
  const float aspect[4] = {a, 1.0f, 0.0f, 0.0f};
  GRC::SetDepthTest(false);
  GRC::SetAlphaBlend(false);

  // mask into the second quarter target
  BeginTargetPass(quarter_[1]);
  BindSamplerNoMip(depthSampler_, depthTexture_, kFilterPoint);
  mask_.Bind();
  const float centre[4] = {centreColour_.x, centreColour_.y, centreColour_.z, centreColour_.w};
  const float edge[4] = {edgeColour_.x, edgeColour_.y, edgeColour_.z, edgeColour_.w};
  SetPixelConstant(mask_.Pixel(), centreHandle_, centre);
  SetPixelConstant(mask_.Pixel(), edgeHandle_, edge);
  SetPixelConstant(mask_.Pixel(), maskAspect_, aspect);
  SetPixelConstant(mask_.Pixel(), maskParam_, f.param);
  SetPixelConstant(mask_.Pixel(), maskLight_, light);
  DrawFilterQuad();
  int last = 1;

  radial_.Bind();
  SetPixelConstant(radial_.Pixel(), radialLight_, light);
  SetPixelConstant(radial_.Pixel(), radialParam_, f.param);
  for (std::int32_t i = 0; i < radialPasses_; ++i) {
    const int next = 1 - last;
    BeginTargetPass(quarter_[next]);
    BindSampler(radialSampler_, ColourOf(quarter_[last]), kFilterLinear);
    DrawFilterQuad();
    last = next;
  }

  if (smoothing_ != 0) {
    smoothingPrograms_.Bind();
    for (int i = 0; i < kSmoothingTaps; ++i) {
      const float w[4] = {kSmoothingWeight[i], 0.0f, 0.0f, 0.0f};
      SetPixelConstant(smoothingPrograms_.Pixel(), blendHandles_[i], w);
    }
    SetPixelConstant(smoothingPrograms_.Pixel(), smoothLight_, light);
    const float step[4] = {smoothingStep_, 0.0f, 0.0f, 0.0f};
    SetPixelConstant(smoothingPrograms_.Pixel(), smoothParam_, step);
    const int next = 1 - last;
    BeginTargetPass(quarter_[next]);
    BindSampler(smoothSampler_, ColourOf(quarter_[last]), kFilterLinear);
    DrawFilterQuad();
    last = next;
  }

  BeginTargetPass(destination_);
  BindSampler(frameSampler_, ColourOf(source_), kFilterPoint);
  BindSampler(shaftSampler_, ColourOf(quarter_[last]), kFilterLinear);
  composite_.Bind();
  const float parameter[4] = {f.screenLight[0], f.screenLight[1], a, f.theta};
  SetVertexConstant(composite_.Vertex(), compositeParameter_, parameter);
  const float alpha[4] = {alpha_ * f.visibility, 0.0f, 0.0f, 0.0f};
  SetPixelConstant(composite_.Pixel(), compositeAlpha_, alpha);
  DrawFilterQuad();
  lastWritten_ = last;
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
