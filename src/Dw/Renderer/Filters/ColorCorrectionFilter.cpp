#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"

#include <cmath>

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfRoot2 = 0.70710677f;
constexpr float kInverseRoot3 = 0.57735026f;
constexpr float kFullContrastHalf = 0.5f;

ColourMatrix Rows3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                   float a22) {
  ColourMatrix r = ColourMatrix::Identity();
  r.m[0][0] = a00;
  r.m[0][1] = a01;
  r.m[0][2] = a02;
  r.m[1][0] = a10;
  r.m[1][1] = a11;
  r.m[1][2] = a12;
  r.m[2][0] = a20;
  r.m[2][1] = a21;
  r.m[2][2] = a22;
  return r;
}

ColourMatrix RotationX(float c, float s) {
  return Rows3(1, 0, 0, 0, c, s, 0, -s, c);
}
ColourMatrix RotationY(float c, float s) {
  return Rows3(c, 0, -s, 0, 1, 0, s, 0, c);
}
ColourMatrix RotationZ(float c, float s) {
  return Rows3(c, s, 0, -s, c, 0, 0, 0, 1);
}

}  // namespace

ColourMatrix ColourMatrix::Identity() {
  ColourMatrix r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

ColourMatrix ColourMatrix::operator*(const ColourMatrix& b) const {
  ColourMatrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

ColorCorrectionFilter::ColorCorrectionFilter() {
  programs_.Create(ColorCorrectionPrograms::TransformVertex(), ColorCorrectionPrograms::TransformPixel());
  wvpHandle_ = programs_.VertexConstant("wvpMatrix");
  aspectHandle_ = programs_.VertexConstant("aspect");
  const char* rows[4] = {"colorTransformMatrix[0]", "colorTransformMatrix[1]", "colorTransformMatrix[2]",
                         "colorTransformMatrix[3]"};
  for (int i = 0; i < 4; ++i) rowHandles_[i] = programs_.PixelConstant(rows[i]);
  sourceSampler_ = programs_.PixelSampler("srcSampler");
}

ColorCorrectionFilter::~ColorCorrectionFilter() = default;

ColourMatrix ColorCorrectionFilter::BuildHueMatrix(float degrees) {
  const float h = degrees * kPi / 180.0f;
  const float yc = 1.4142135f / 1.7320508f;
  return RotationX(kHalfRoot2, kHalfRoot2) * RotationY(yc, -kInverseRoot3) *
         RotationZ(std::cos(h), std::sin(h)) * RotationY(yc, kInverseRoot3) *
         RotationX(kHalfRoot2, -kHalfRoot2);
}

ColourMatrix ColorCorrectionFilter::BuildSaturationMatrix(float saturation) {
  const float a = 1.0f + saturation;
  const float b = 1.0f - a;
  const float r = kLuminanceRed * b, g = kLuminanceGreen * b, bl = kLuminanceBlue * b;
  return Rows3(a + r, r, r, g, a + g, g, bl, bl, a + bl);
}

ColourMatrix ColorCorrectionFilter::BuildOffsetMatrix(float offset) {
  ColourMatrix r = ColourMatrix::Identity();
  r.m[3][0] = r.m[3][1] = r.m[3][2] = offset;
  return r;
}

ColourMatrix ColorCorrectionFilter::BuildGainMatrix(float gain) {
  ColourMatrix r = ColourMatrix::Identity();
  r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f + gain;
  return r;
}

ColourMatrix ColorCorrectionFilter::BuildContrastMatrix(float contrast) {
  float k = contrast * 0.5f;
  // Contrast 1 would scale by 1 / 0: it takes the steepest finite slope,
  // that of the float just below 1, which still keeps mid-grey fixed and
  // spreads everything else to black or white.
  if (k == kFullContrastHalf) k = std::nextafter(kFullContrastHalf, 0.0f);
  float scale, add;
  if (k < 0.0f) {
    scale = 1.0f + 2.0f * k;
    add = -k;
  } else {
    scale = 1.0f / (1.0f - 2.0f * k);
    add = -scale * k;
  }
  ColourMatrix r = ColourMatrix::Identity();
  r.m[0][0] = r.m[1][1] = r.m[2][2] = scale;
  r.m[3][0] = r.m[3][1] = r.m[3][2] = add;
  return r;
}

ColourMatrix ColorCorrectionFilter::BuildColourMatrix() const {
  return BuildHueMatrix(hue_) * BuildSaturationMatrix(saturation_) * BuildOffsetMatrix(offset_) *
         BuildGainMatrix(gain_) * BuildContrastMatrix(contrast_);
}

Math::Vector ColorCorrectionFilter::GetNoiseVector() const {
  return Math::Vector{noiseAmount_, noiseSpeed_, noisePhase_, static_cast<float>(greyScaleNoise_)};
}

void ColorCorrectionFilter::Update(Common::FrameTicks elapsedTicks) {
  const double seconds = elapsedTicks.GetSeconds();
  noisePhase_ += static_cast<float>(seconds * noiseSpeed_ * 0.001 * 30.0);
  if (noisePhase_ > 1.0f) noisePhase_ = 0.0f;
}

bool ColorCorrectionFilter::Apply(const Math::Matrix&, DrawContext&) {
  Math::Matrix identity;
  identity.SetIdentity();
  programs_.Bind();
  SetVertexMatrix(programs_.Vertex(), wvpHandle_, identity);
  const float w = source_ != nullptr ? static_cast<float>(source_->GetWidth()) : 1.0f;
  const float h =
      source_ != nullptr && source_->GetHeight() != 0 ? static_cast<float>(source_->GetHeight()) : 1.0f;
  const float aspect[4] = {w / h, 0.0f, 0.0f, 0.0f};
  SetVertexConstant(programs_.Vertex(), aspectHandle_, aspect);
  const ColourMatrix m = BuildColourMatrix();
  for (int i = 0; i < 4; ++i) SetPixelConstant(programs_.Pixel(), rowHandles_[i], m.m[i]);
  BindSamplerNoMip(sourceSampler_, ColourOf(source_), kFilterPoint);
  BeginTargetPass(destination_);
  DrawFilterQuad();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
