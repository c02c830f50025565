#pragma once

// The bloom stage of the post-effect chain: a bright pass into the half-size
// target, a pyramid of six ever smaller levels, a separable blur per level
// weighted by a gain table row and a screen blend of their sum over the frame.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

// The lens ghosts of the glare: ten tinted copies of a glare level mirrored
// and scaled about the centre, written into the pass's target.
class GlareGhost {
 public:
  static constexpr float kDefaultBrightness = 0.7f;

  GlareGhost();
  GlareGhost(const GlareGhost&) = delete;
  GlareGhost& operator=(const GlareGhost&) = delete;

  // One pass from input into target.
  void Draw(RenderTexture* target, RenderTexture* input);
  void SetBrightness(float value) { brightness_ = value; }
  float GetBrightness() const { return brightness_; }

 private:
  float brightness_ = kDefaultBrightness;
  FilterPass::ProgramPair programs_;
  int brightnessHandle_ = 0;
};

class GlareFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kLevels = 6;  // 1/4 .. 1/128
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
  // The ghosts are drawn into the destination first; the composite then
  // joins them as a screen blend (composite + ghosts x (1 - composite)), the
  // way the glare itself joins the frame, so the result stays within 0..1
  // and equals the plain composite where the ghosts are black.
  void SetGhost(bool on) { ghostSwitch_ = on ? 1 : 0; }
  bool GetGhost() const { return ghostSwitch_ != 0; }
  void SetGhostBrightness(float value) { ghost_.SetBrightness(value); }
  float GetGhostBrightness() const { return ghost_.GetBrightness(); }

  // The level targets in use (first, second) for level 0 (1/4) .. 5 (1/128).
  RenderTexture* LevelTarget(int level, int which) const { return levels_[level][which]; }
  // Live shared fallback targets (for tests: 0 or 10).
  static int FallbackTargetCount();

 private:
  struct Programs {
    FilterPass::ProgramPair brightPass, copy, blur, composite;
  };

  void Generate(const DrawContext& context);
  void BrightPass(const DrawContext& context);
  void BindCopyShaders();
  void Downsample(RenderTexture* from, RenderTexture* to);
  void BlurLevel(int level, float gain);
  void Composite(const DrawContext& context, bool overGhosts);

  std::int32_t quality_ = 2;
  float intensity_ = 1.0f;
  float threshold_ = 1.0f;
  float saturation_ = 1.0f;
  float further_ = 32.0f;
  std::uint8_t ghostSwitch_ = 0;

  RenderTexture* source_ = nullptr;
  RenderTexture* destination_ = nullptr;
  RenderTexture* bright_ = nullptr;
  RenderTexture* levels_[kLevels][2] = {};
  RenderInterface::BaseTexture* depthTexture_ = nullptr;

  GlareGhost ghost_;
  Programs programs_;
  // bright pass
  int thresholdHandle_ = 0, saturationHandle_ = 0, latitudeRcpHandle_ = 0, brightLdrHandle_ = 0;
  std::uint32_t colorSampler_ = FilterPass::kAbsentSampler;
  // blur
  int blend0Handle_ = 0, blend1Handle_ = 0, offset0Handle_ = 0, offset1Handle_ = 0;
  // composite
  int blendFactorHandle_ = 0, colorScaleRcpHandle_ = 0, compositeLdrHandle_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
