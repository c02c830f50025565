#pragma once

// The bloom stage of the post-effect chain: a bright pass into the half-size
// target, a pyramid of six ever smaller levels, a separable blur per level
// weighted by a gain table row and a screen blend of their sum over the frame.

#include <cstdint>

#include "src/Dw/Renderer/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class GlareFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kLevels = 6;           // 1/4 .. 1/128
  static constexpr int kQualityRows = 3;
  static constexpr int kReducedTargets = 14;  // 1/2 .. 1/128, two per level
  static constexpr int kFallbackLevels = 5;   // 1/8 .. 1/128
  static constexpr float kBlurDivisor = 31.0f;
  static constexpr float kIntensityScale = 0.15f;
  static const float kLevelGain[kQualityRows][kLevels];

  GlareFilter();
  ~GlareFilter() override;
  GlareFilter(const GlareFilter&) = delete;
  GlareFilter& operator=(const GlareFilter&) = delete;

  // The chain's image, spare and reduced textures r1 .. r14. When any of the
  // ten targets of the levels 1/8 .. 1/128 is missing, the shared fallback
  // targets are used (created, or re-created for a new source size).
  void SetTargets(RenderTexture* source, RenderTexture* destination,
                  RenderTexture* const (&reduced)[kReducedTargets]);
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  // The gain of a level (0 = 1/4) for a quality level; 3 and more count as 2,
  // negative values as 0.
  static float LevelGain(std::int32_t quality, int level);

  void SetQuality(std::int32_t value) { quality_ = value; }
  std::int32_t GetQuality() const { return quality_; }
  void SetIntensity(float value) { intensity_ = value; }
  float GetIntensity() const { return intensity_; }
  void SetThreshold(float value) { threshold_ = value; }
  float GetThreshold() const { return threshold_; }
  void SetSaturation(float value) { saturation_ = value; }
  float GetSaturation() const { return saturation_; }
  void SetFurther(float value) { further_ = value; }
  float GetFurther() const { return further_; }
  void SetGhost(bool on) { ghost_ = on ? 1 : 0; }
  bool GetGhost() const { return ghost_ != 0; }
  void SetGhostBrightness(float value) { ghostBrightness_ = value; }

  // The level targets in use (first, second) for level 0 (1/4) .. 5 (1/128).
  RenderTexture* LevelTarget(int level, int which) const { return levels_[level][which]; }
  // Live shared fallback targets (for tests: 0 or 10).
  static int FallbackTargetCount();

 private:
  struct Programs {
    FilterPass::ProgramPair brightPass, copy, blur, composite, ghost;
  };

  void Generate(const DrawContext& context);
  void BrightPass(const DrawContext& context);
  void Downsample(RenderTexture* from, RenderTexture* to);
  void BlurLevel(int level, float gain);
  void DrawGhost();
  void Composite(const DrawContext& context, bool blendOver);

  std::int32_t quality_ = 2;
  float intensity_ = 1.0f;
  float threshold_ = 1.0f;
  float saturation_ = 1.0f;
  float further_ = 32.0f;
  std::uint8_t ghost_ = 0;
  float ghostBrightness_ = 0.7f;

  RenderTexture* source_ = nullptr;
  RenderTexture* destination_ = nullptr;
  RenderTexture* bright_ = nullptr;
  RenderTexture* levels_[kLevels][2] = {};
  RenderInterface::BaseTexture* depthTexture_ = nullptr;

  Programs programs_;
  // bright pass
  int thresholdHandle_ = 0, saturationHandle_ = 0, latitudeRcpHandle_ = 0, brightLdrHandle_ = 0;
  std::uint32_t colorSampler_ = FilterPass::kAbsentSampler;
  // blur
  int blend0Handle_ = 0, blend1Handle_ = 0, offset0Handle_ = 0, offset1Handle_ = 0;
  // composite
  int blendFactorHandle_ = 0, colorScaleRcpHandle_ = 0, compositeLdrHandle_ = 0;
  // ghost
  int ghostBrightnessHandle_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
