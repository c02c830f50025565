#pragma once

// The game manager actor's full-screen effects: one pending value per filter,
// set by the main thread's events, applied together once per draw and each
// reported back to the element once applied (ambient occlusion is applied but
// never reported; the two fades are reported when the framework's fade ends).
// Effects that the map's screen environment also sets go into the camera's
// screen-environment controller as overrides, so the map does not overwrite
// them; a filter switched off releases its override and the map's values
// return at the controller's next update.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/System/IPostEffectServices.h"
#include "Application/Scene/Actor/System/PostEffectFilters.h"

namespace Application::Scene::Interfaces {
class IScreenEnvOverrides;
}

namespace Application::Scene::Actor::System {

class PostEffectController {
 public:
  // Where the controller's work goes; the game manager actor provides it.
  class ITargets {
   public:
    virtual ~ITargets() = default;
    virtual IPostEffectServices& GetServices() = 0;
    // Null while the world has no camera with a screen-environment
    // controller: the override steps are skipped, the reports still sent.
    virtual Interfaces::IScreenEnvOverrides* GetOverrides() = 0;
    // Tells the element that the filter of that event kind was applied.
    virtual void Report(std::int32_t eventKind) = 0;
  };

  // The event kind each filter is reported with (kNoReport: never).
  static constexpr std::int32_t kNoReport = -1;
  static constexpr std::array<std::int32_t, kPostFilterCount> kReportKinds = {16, 17, 18, kNoReport, 19, 20,
                                                                              21, 22, 23, 24,        25, 26};

  explicit PostEffectController(ITargets& targets) : targets_(targets) {}

  // Each setter stores the values and marks its filter pending and not
  // reported; a second call before the next draw replaces the first.
  void SetPlaneFade(const PlaneFadeValues& values);
  void SetCrossFade(const CrossFadeValues& values);
  void SetGlare(const PostEffectParameter::Glare& group);
  void SetAmbientOcclusion(const AmbientOcclusionValues& values);
  void SetDepthOfField(const PostEffectParameter::DepthOfField& group);
  void SetVolumetricLight(const PostEffectValues::VolumetricLight& group);
  void SetColourCorrection(const PostEffectValues::ColourCorrection& group);
  void SetLookUpTable(const LookUpTableValues& values);
  void SetBlur(const PostEffectValues::ScreenBlur& group);
  void SetLatitude(const LatitudeValues& values);
  void SetFog(const FogValues& values);
  void SetShadow(const ShadowValues& values);

  // The draw pass: the pending filters in the order of PostFilter.
  void Update();
  // The tick hook does nothing.
  void Tick() {}

  const PostFilterState& GetState(PostFilter filter) const { return states_[Index(filter)]; }
  const PlaneFadeValues& GetPlaneFade() const { return planeFade_; }
  const ShadowValues& GetShadow() const { return shadow_; }
  const FogValues& GetFog() const { return fog_; }

 private:
  static constexpr std::size_t Index(PostFilter filter) { return static_cast<std::size_t>(filter); }
  void MarkPending(PostFilter filter);
  // Clears pending and answers whether it was set.
  bool TakePending(PostFilter filter);
  void ReportOnce(PostFilter filter);
  // Writes the group as an override (enabled) or releases it.
  template <typename Group>
  void Override(bool enabled, Group PostEffectParameter::*member, const Group& group, std::uint32_t bit);

  void UpdatePlaneFade();
  void UpdateCrossFade();
  void UpdateAmbientOcclusion();
  void UpdateLookUpTable();
  void UpdateLatitude();
  void UpdateFog();

  ITargets& targets_;
  std::array<PostFilterState, kPostFilterCount> states_{};
  PlaneFadeValues planeFade_;
  CrossFadeValues crossFade_;
  PostEffectParameter::Glare glare_;
  AmbientOcclusionValues ambientOcclusion_;
  PostEffectParameter::DepthOfField depthOfField_;
  PostEffectValues::VolumetricLight volumetricLight_;
  PostEffectValues::ColourCorrection colourCorrection_;
  LookUpTableValues lookUpTable_;
  PostEffectValues::ScreenBlur blur_;
  LatitudeValues latitude_;
  FogValues fog_;
  ShadowValues shadow_;
};

}  // namespace Application::Scene::Actor::System
