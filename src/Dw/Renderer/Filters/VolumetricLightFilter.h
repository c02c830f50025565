#pragma once

// Light shafts around a bright light in the world: a coloured disc around
// the light's screen position where the scene is sky, smeared outwards in
// radial passes at quarter resolution, smoothed and screen-blended over the
// frame. It fades with the angle between the view and the light.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class VolumetricLightFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kPhases = 12;
  static constexpr int kSmoothingTaps = 5;
  static const float kPhaseSpeed[kPhases];
  static const float kSmoothingWeight[kSmoothingTaps];

  // The per-frame values Apply derives (exposed for checking).
  struct Frame {
    float visibility;      // D, 0..1; not above 0: nothing drawn
    float screenLight[2];  // ScreenLightPos.xy
    float param[4];        // decay', start weight', sky depth, radius'
    float theta;
  };

  VolumetricLightFilter();
  ~VolumetricLightFilter() override;
  VolumetricLightFilter(const VolumetricLightFilter&) = delete;
  VolumetricLightFilter& operator=(const VolumetricLightFilter&) = delete;

  void SetTargets(RenderTexture* quarterA, RenderTexture* quarterB, RenderTexture* source,
                  RenderTexture* destination);
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  void Update(Common::FrameTicks elapsedTicks) override;
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;
  // Steps 1 to 3 of Apply for a view and projection and the source aspect.
  Frame ComputeFrame(const Math::Matrix& view, const Math::Matrix& projection) const;

  // The ten float settings, in the order the framework writes them.
  void SetDecay(float v) { decay_ = v; }
  void SetStartWeight(float v) { startWeight_ = v; }
  void SetSkyDepth(float v) { skyDepth_ = v; }
  void SetDecayFlicker(float v) { decayFlicker_ = v; }
  void SetStartWeightFlicker(float v) { startWeightFlicker_ = v; }
  void SetRadius(float v) { radius_ = v; }
  void SetRadiusFlicker(float v) { radiusFlicker_ = v; }
  void SetAlpha(float v) { alpha_ = v; }
  void SetDistanceLimit(float v) { distanceLimit_ = v; }
  void SetFlickerSpeed(float v) { flickerSpeed_ = v; }
  void SetRadialPassCount(std::int32_t v) { radialPasses_ = v; }
  void SetSmoothing(bool on) { smoothing_ = on ? 1 : 0; }
  void SetSmoothingStep(float v) { smoothingStep_ = v; }
  const Math::Vector& GetCentreColour() const { return centreColour_; }
  void SetCentreColour(const Math::Vector& v) { centreColour_ = v; }
  const Math::Vector& GetEdgeColour() const { return edgeColour_; }
  void SetEdgeColour(const Math::Vector& v) { edgeColour_ = v; }
  const Math::Vector& GetLightPosition() const { return lightPosition_; }
  void SetLightPosition(const Math::Vector& v) { lightPosition_ = v; }
  float GetPhase(int k) const { return phases_[k]; }
  // The quarter target written last by the previous Apply (0 first, 1 second).
  int GetLastWritten() const { return lastWritten_; }

 private:
  RenderInterface::BaseTexture* depthTexture_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderTexture* destination_ = nullptr;
  RenderTexture* quarter_[2] = {};
  FilterPass::ProgramPair mask_, radial_, smoothingPrograms_, composite_;
  // registers
  int centreHandle_ = 0, edgeHandle_ = 0, maskAspect_ = 0, maskParam_ = 0, maskLight_ = 0;
  std::uint32_t depthSampler_ = FilterPass::kAbsentSampler;
  std::uint32_t radialSampler_ = FilterPass::kAbsentSampler;
  int radialLight_ = 0, radialParam_ = 0;
  int blendHandles_[kSmoothingTaps] = {};
  int smoothLight_ = 0, smoothParam_ = 0;
  std::uint32_t smoothSampler_ = FilterPass::kAbsentSampler;
  int compositeParameter_ = 0, compositeAlpha_ = 0;
  std::uint32_t shaftSampler_ = FilterPass::kAbsentSampler, frameSampler_ = FilterPass::kAbsentSampler;

  float flickerSpeed_ = 1.0f;
  float decay_ = 0.5f;
  float decayFlicker_ = 0.15f;
  float startWeight_ = 0.4f;
  float startWeightFlicker_ = 0.15f;
  float skyDepth_ = 700.0f;
  float smoothingStep_ = 0.01f;
  Math::Vector centreColour_{0.745f, 0.745f, 0.745f, 0.0f};
  Math::Vector edgeColour_{0.0f, 0.0f, 0.0f, 0.0f};
  float radius_ = 0.2f;
  float radiusFlicker_ = 0.15f;
  float distanceLimit_ = 1.5f;
  Math::Vector lightPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t radialPasses_ = 5;
  float alpha_ = 1.0f;
  std::uint8_t smoothing_ = 1;
  float phases_[kPhases] = {};
  int lastWritten_ = 1;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
