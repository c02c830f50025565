#pragma once

// The game camera's screen-environment controller, the part of it that runs
// every frame: it finds the screen-environment area under the camera's
// target, blends from the previous area's post-effect parameters to the new
// area's over 60 frames (two seconds) and applies the result, except for the
// groups that cut listeners or the game manager currently override. It also
// turns the shadow toward the sun and fades the shadow colour when the sun
// crosses the horizon or the area's fixed-direction switch changes. Scene
// thread only.

#include <cstdint>
#include <string>

#include "Application/Scene/Environment/ScreenEnvServices.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Controllers {

class TalmereScreenEnvController : public Interfaces::IScreenEnvOverrides {
 public:
  static constexpr int kBlendFrames = 60;
  static constexpr std::uint8_t kFadeSteps = 15;
  static constexpr std::uint8_t kKindFadeMiddle = 7;
  static constexpr float kTicksPerSecond = static_cast<float>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  static constexpr float kFramesPerSecond =
      static_cast<float>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond);
  static constexpr float kShadowAlpha = 0.5f;
  static constexpr float kLowestSunHeight = 0.5f;
  static constexpr float kSunTilt = 0.17453294f;  // 10 degrees about z
  enum Flag : std::uint8_t {
    kUpdating = 0x1,
    kApplying = 0x2,
    kAreaPresent = 0x4,
    kReapply = 0x8,
  };

  explicit TalmereScreenEnvController(IScreenEnvControllerServices& services);
  // Its published override slots name its own set and mask.
  TalmereScreenEnvController(const TalmereScreenEnvController&) = delete;
  TalmereScreenEnvController& operator=(const TalmereScreenEnvController&) = delete;

  // Stored by the camera actor before every update.
  void SetReferencePosition(const Vector& position) { target_ = position; }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks);
  void Apply();

  // What the vertical probe at the stored target position found: the
  // screen-environment area and the draw-environment area (either null).
  struct AreaObjects {
    IScreenEnvArea* area = nullptr;
    IDrawEnvArea* drawEnv = nullptr;
  };
  void FindAreaObjects(AreaObjects& out);
  // Prepares `work` for a blend from `result` toward `target` over `frames`
  // frames; BlendStep then advances `result` by that many frames of it.
  void BeginBlend(const PostEffectParameter& result, const PostEffectParameter& target,
                  PostEffectParameter& work, int frames);
  void BlendStep(const PostEffectParameter& work, float frames, PostEffectParameter& result);

  // IScreenEnvOverrides.
  PostEffectParameter& GetOverrideSet() override { return override_; }
  void RaiseOverride(std::uint32_t groups) override { overrideMask_ |= groups; }
  void ReleaseOverride(std::uint32_t groups) override;
  // Copies every field of the record into the override set and raises 0x008.
  void SetColorCorrection(
      const YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues::ColourCorrection& record) override;
  // Copies the groups of `groups` (PostEffectParameter bits; others are
  // ignored) from `record` into the override set and raises them. The
  // light-environment group also makes the draw environments take the
  // screen parameters' light environment instead of their own.
  void ApplyOverrides(const PostEffectParameter& record, std::uint32_t groups);

  // Both countdowns to 0: the next update finds the area and applies at once.
  void Restart() override { areaCountdown_ = applyCountdown_ = 0; }
  void SetPeriods(std::uint8_t area, std::uint8_t apply) {
    areaPeriod_ = area;
    applyPeriod_ = apply;
  }

  // The shadow's fade-in ramp: a change of the value's sign restarts it,
  // a = 0, 1/15, ... 14/15, then 1; out = (0, 0, 0, a x 0.5). Without a
  // record a = 1.
  void GetFadeInFactor(Vector& out, const PostEffectParameter* record, float value);
  // The switch ramp: when A's fixed-direction byte differs from B's, x
  // falls from 1 to 0 and rises back over 15 calls, the byte switching at
  // the bottom; out = (1, 1, 1, x). Without both records x = 1.
  void GetSwitchFactor(Vector& out, PostEffectParameter* a, const PostEffectParameter* b);

  const PostEffectParameter* GetResultSet() const override { return &result_; }
  const PostEffectParameter& GetCurrentAreaSet() const { return currentSet_; }
  float GetBlendProgress() const { return progress_; }
  std::uint8_t GetFlags() const { return flags_; }
  std::uint32_t GetOverrideMask() const { return overrideMask_; }
  // The mask the last override apply went out with.
  std::uint32_t GetLastOverrideMask() const { return lastOverrideMask_; }
  // Updates left before the next area search and the next apply.
  std::uint8_t GetAreaCountdown() const { return areaCountdown_; }
  std::uint8_t GetApplyCountdown() const { return applyCountdown_; }
  const std::string& GetDrawEnvName() const { return drawEnvName_; }
  IScreenEnvArea* GetCurrentArea() const { return currentArea_; }

 private:
  void FindArea();
  void Blend(float frames);
  void UpdateShadow();

  IScreenEnvControllerServices& services_;
  PostEffectParameter previousSet_;
  PostEffectParameter currentSet_;
  PostEffectParameter result_;
  PostEffectParameter work_;
  PostEffectParameter override_;
  float progress_ = 1.0f;
  // The result is a whole copy of the current area's set but for the
  // shadow group (no set loaded or blended since that copy).
  bool resultIsCurrent_ = false;
  IScreenEnvArea* previousArea_ = nullptr;
  IScreenEnvArea* currentArea_ = nullptr;
  IDrawEnvArea* previousDrawEnv_ = nullptr;
  IDrawEnvArea* currentDrawEnv_ = nullptr;
  std::string drawEnvName_ = "null";
  std::uint32_t overrideMask_ = 0;
  std::uint32_t lastOverrideMask_ = 0;
  std::uint8_t areaCountdown_ = 0;
  std::uint8_t areaPeriod_ = 0;
  std::uint8_t applyCountdown_ = 0;
  std::uint8_t applyPeriod_ = 0;
  std::uint8_t directionFade_ = 0;
  std::uint8_t kindFade_ = 0;
  std::int8_t directionSign_ = 0;
  std::uint8_t flags_ = kUpdating | kApplying;
  Vector target_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Application::Scene::Controllers
