#pragma once

// Blurs what lies in front of and behind a focus band: a quarter-size pass
// builds a blurred copy whose alpha holds the near-blur amount, then a full
// pass mixes the sharp image, a light blur and the quarter blur by the larger
// of the near and far amounts.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DepthOfFieldFilter : public DwMemoryObject, public IScreenFilter {
 public:
  // Replaces a transition that is not above zero, so the ramps stay finite.
  static constexpr float kMinimumTransition = 0.01f;

  // The distances Apply derives from the settings.
  struct Limits {
    float nearBlurLimit;
    float nearFocusEnd;
    float farFocusStart;
    float farBlurLimit;
  };

  DepthOfFieldFilter();
  ~DepthOfFieldFilter() override;
  DepthOfFieldFilter(const DepthOfFieldFilter&) = delete;
  DepthOfFieldFilter& operator=(const DepthOfFieldFilter&) = delete;

  void SetFocusDistance(float value) { focusDistance_ = value; }
  void SetNearRange(float value) { nearRange_ = value < 0.0f ? 0.0f : value; }
  void SetFarRange(float value) { farRange_ = value < 0.0f ? 0.0f : value; }
  void SetNearTransition(float value) { nearTransition_ = value; }
  void SetFarTransition(float value) { farTransition_ = value; }
  // Scales both ranges so that their sum becomes value and their ratio stays;
  // with both ranges 0 the value is split evenly.
  void SetFocusRange(float value);
  void SetStrength(float nearStrength, float farStrength) {
    nearStrength_ = nearStrength;
    farStrength_ = farStrength;
  }
  void SetTargets(RenderTexture* destination, RenderTexture* source, RenderTexture* spareReduced,
                  RenderTexture* blurA, RenderTexture* blurB);
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  float GetFocusDistance() const { return focusDistance_; }
  float GetNearRange() const { return nearRange_; }
  float GetFarRange() const { return farRange_; }
  float GetNearTransition() const { return nearTransition_; }
  float GetFarTransition() const { return farTransition_; }
  Limits ComputeLimits() const;
  // ScaleBias of the near pass (x, y) and of the far pass (z, w).
  void ComputeScaleBias(float (&out)[4]) const;

 private:
  void NearPass();
  void FarPass();

  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderTexture* spareReduced_ = nullptr;
  RenderTexture* blurA_ = nullptr;
  RenderTexture* blurB_ = nullptr;
  RenderInterface::BaseTexture* depthTexture_ = nullptr;
  float focusDistance_ = 20.0f;
  float nearRange_ = 5.0f;
  float farRange_ = 5.0f;
  float nearTransition_ = 8.0f;
  float farTransition_ = 170.0f;
  Limits limits_{};
  float nearStrength_ = 1.0f;
  float farStrength_ = 1.0f;

  FilterPass::ProgramPair near_;  // vertex program 1, near pixel program
  FilterPass::ProgramPair blur_;  // vertex program 1, blur pixel program
  FilterPass::ProgramPair far_;   // vertex program 2, far pixel program
  int nearWvp_ = 0, nearTexel_ = 0, nearScaleBias_ = 0, nearLimit_ = 0;
  int blurWvp_ = 0, blurTexel_ = 0;
  int farWvp_ = 0, farTexel_ = 0, farScaleBias_ = 0, farLimit_ = 0;
  std::uint32_t nearSource_ = FilterPass::kAbsentSampler, nearDepth_ = FilterPass::kAbsentSampler;
  std::uint32_t blurSource_ = FilterPass::kAbsentSampler;
  std::uint32_t farSource_ = FilterPass::kAbsentSampler, farFrame_ = FilterPass::kAbsentSampler,
                farDepth_ = FilterPass::kAbsentSampler;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
