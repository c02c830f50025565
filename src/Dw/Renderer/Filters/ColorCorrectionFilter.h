#pragma once

// Multiplies every pixel by one colour matrix built on the processor from
// hue, saturation, offset, gain and contrast. The vignetting and noise
// settings are kept for the framework; the pass does not read them.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

// Colours are row vectors (r, g, b, 1) multiplied on the right.
struct ColourMatrix {
  float m[4][4];

  static ColourMatrix Identity();
  ColourMatrix operator*(const ColourMatrix& b) const;
};

class ColorCorrectionFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr float kLuminanceRed = 0.3086f;
  static constexpr float kLuminanceGreen = 0.6094f;
  static constexpr float kLuminanceBlue = 0.0820f;

  ColorCorrectionFilter();
  ~ColorCorrectionFilter() override;
  ColorCorrectionFilter(const ColorCorrectionFilter&) = delete;
  ColorCorrectionFilter& operator=(const ColorCorrectionFilter&) = delete;

  void SetTargets(RenderTexture* destination, RenderTexture* source) {
    destination_ = destination;
    source_ = source;
  }
  void Update(Common::FrameTicks elapsedTicks) override;
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  static ColourMatrix BuildHueMatrix(float degrees);
  static ColourMatrix BuildSaturationMatrix(float saturation);
  static ColourMatrix BuildContrastMatrix(float contrast);
  static ColourMatrix BuildOffsetMatrix(float offset);
  static ColourMatrix BuildGainMatrix(float gain);
  // hue . saturation . offset . gain . contrast of the current settings.
  ColourMatrix BuildColourMatrix() const;

  void SetHue(float v) { hue_ = v; }
  void SetSaturation(float v) { saturation_ = v; }
  void SetOffset(float v) { offset_ = v; }
  void SetContrast(float v) { contrast_ = v; }
  void SetGain(float v) { gain_ = v; }
  float GetHue() const { return hue_; }
  float GetSaturation() const { return saturation_; }
  float GetOffset() const { return offset_; }
  float GetContrast() const { return contrast_; }
  float GetGain() const { return gain_; }

  // Kept for the framework.
  const Math::Vector& GetVignettingRange() const { return vignettingRange_; }
  void SetVignettingRange(const Math::Vector& v) { vignettingRange_ = v; }
  void SetVignettingDarkness(float v) { vignettingDarkness_ = v; }
  float GetVignettingDarkness() const { return vignettingDarkness_; }
  void SetVignettingBlendType(std::int32_t v) { vignettingBlendType_ = v; }
  std::int32_t GetVignettingBlendType() const { return vignettingBlendType_; }
  void SetNoiseAmount(float v) { noiseAmount_ = v; }
  float GetNoiseAmount() const { return noiseAmount_; }
  void SetNoiseSpeed(float v) { noiseSpeed_ = v; }
  float GetNoiseSpeed() const { return noiseSpeed_; }
  float GetNoisePhase() const { return noisePhase_; }
  void SetGreyScaleNoise(bool on) { greyScaleNoise_ = on ? 1 : 0; }
  bool GetGreyScaleNoise() const { return greyScaleNoise_ != 0; }
  // The noise settings as one four-float vector (amount, speed, phase, grey).
  Math::Vector GetNoiseVector() const;

 private:
  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  float hue_ = 0.0f;
  float saturation_ = 0.0f;
  float offset_ = 0.0f;
  float contrast_ = 0.0f;
  float gain_ = 0.0f;
  Math::Vector vignettingRange_{0.0f, 5.0f, 0.0f, 0.0f};
  float vignettingDarkness_ = 0.0f;
  std::int32_t vignettingBlendType_ = 0;
  float noiseAmount_ = 0.0f;
  float noiseSpeed_ = 0.1f;
  float noisePhase_ = 0.0f;
  std::uint8_t greyScaleNoise_ = 0;

  FilterPass::ProgramPair programs_;
  int wvpHandle_ = 0, aspectHandle_ = 0;
  int rowHandles_[4] = {};
  std::uint32_t sourceSampler_ = FilterPass::kAbsentSampler;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
