#pragma once

// The game manager actor's full-screen effects: one filter per effect, each
// keeping the value the main thread's events set last, applied together once
// per draw in a fixed order and each reported back to the element once
// applied (ambient occlusion is applied but never reported; the two fades
// are reported when the framework's fade ends). Effects that the map's
// screen environment also sets go into the camera's screen-environment
// controller as overrides, so the map does not overwrite them; a filter
// switched off releases its override and the map's values return at the
// controller's next update.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/System/PostFilters.h"

namespace Application::Scene::Actor::System {

class PostEffectController {
 public:
  // Where the controller's work goes; the game manager actor provides it.
  using ITargets = IPostFilterTargets;

  // The event kind each filter is reported with (kNoReport: never).
  static constexpr std::int32_t kNoReport = PostFilterBase::kNoReport;
  static constexpr std::array<std::int32_t, kPostFilterCount> kReportKinds = {16, 17, 18, kNoReport, 19, 20,
                                                                              21, 22, 23, 24,        25, 26};

  explicit PostEffectController(ITargets& targets);
  PostEffectController(const PostEffectController&) = delete;
  PostEffectController& operator=(const PostEffectController&) = delete;

  // Each setter stores the values and marks its filter pending and not
  // reported; a second call before the next draw replaces the first.
  void SetPlaneFade(const PlaneFadeValues& values) { planeFade_.Set(values); }
  void SetCrossFade(const CrossFadeValues& values) { crossFade_.Set(values); }
  void SetGlare(const PostEffectParameter::Glare& group) { glare_.Set(group); }
  void SetAmbientOcclusion(const AmbientOcclusionValues& values) { ssao_.Set(values); }
  void SetDepthOfField(const PostEffectParameter::DepthOfField& group) { dof_.Set(group); }
  void SetVolumetricLight(const PostEffectValues::VolumetricLight& group) { volLight_.Set(group); }
  void SetColourCorrection(const PostEffectValues::ColourCorrection& group) { colourCorrection_.Set(group); }
  void SetLookUpTable(const LookUpTableValues& values) { lookUpTable_.Set(values); }
  void SetBlur(const PostEffectValues::ScreenBlur& group) { blur_.Set(group); }
  void SetLatitude(const LatitudeValues& values) { latitude_.Set(values); }
  void SetFog(const FogValues& values) { fog_.Set(values); }
  void SetShadow(const ShadowValues& values) { shadow_.Set(values); }

  // The draw pass: every filter in the order of PostFilter.
  void Update();
  // The tick hook does nothing.
  void Tick() {}

  const PostFilterBase& GetFilter(PostFilter filter) const { return *filters_[Index(filter)]; }
  PostFilterState GetState(PostFilter filter) const { return GetFilter(filter).GetState(); }
  const PlaneFadeValues& GetPlaneFade() const { return planeFade_.Get(); }
  const ShadowValues& GetShadow() const { return shadow_.Get(); }
  const FogValues& GetFog() const { return fog_.Get(); }

 private:
  static constexpr std::size_t Index(PostFilter filter) { return static_cast<std::size_t>(filter); }

  ITargets& targets_;
  PlaneFade planeFade_;
  CrossFade crossFade_;
  GlareFilter glare_;
  SsaoFilter ssao_;
  DofFilter dof_;
  VolLightFilter volLight_;
  ColorCorrectionFilter colourCorrection_;
  LUTColorCorrectionFilter lookUpTable_;
  BlurFilter blur_;
  LatitudeFilter latitude_;
  FogFilter fog_;
  ShadowFilter shadow_;
  // The twelve above, in the order of PostFilter.
  std::array<PostFilterBase*, kPostFilterCount> filters_;
};

}  // namespace Application::Scene::Actor::System
