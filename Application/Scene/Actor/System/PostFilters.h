#pragma once

// The game manager's full-screen effect filters. Each keeps the value the
// main thread sent last and a state word (bit 0 reported, bit 1 pending; at
// construction reported and not pending). Once per draw a pending filter
// hands its value on (to the framework's fades, the graphics settings or the
// camera's screen-environment overrides), then reports itself to the element
// with its event kind once its work has taken effect.

#include <cstdint>

#include "Application/Scene/Actor/System/IPostEffectServices.h"
#include "Application/Scene/Actor/System/PostEffectFilters.h"
#include "Application/Scene/Interfaces/ICameraActor.h"

namespace Application::Scene::Actor::System {

// Where the filters' work goes; the game manager actor provides it.
class IPostFilterTargets {
 public:
  virtual ~IPostFilterTargets() = default;
  virtual IPostEffectServices& GetServices() = 0;
  // Null while the world has no camera with a screen-environment controller:
  // the override steps are skipped, the reports still sent.
  virtual Interfaces::IScreenEnvOverrides* GetOverrides() = 0;
  // Tells the element that the filter of that event kind was applied.
  virtual void Report(std::int32_t eventKind) = 0;
};

class PostFilterBase {
 public:
  static constexpr std::uint32_t kReported = 0x1;
  static constexpr std::uint32_t kPending = 0x2;
  // The event kind of a filter that is applied but never reported.
  static constexpr std::int32_t kNoReport = -1;

  explicit PostFilterBase(std::int32_t reportKind) : reportKind_(reportKind) {}
  virtual ~PostFilterBase() = default;
  PostFilterBase(const PostFilterBase&) = delete;
  PostFilterBase& operator=(const PostFilterBase&) = delete;

  // The draw pass: a pending value is handed on, then the filter reports
  // once (when it has a report kind and its work is done).
  void Update(IPostFilterTargets& targets);

  std::uint32_t GetStateWord() const { return state_; }
  bool IsPending() const { return (state_ & kPending) != 0; }
  bool IsReported() const { return (state_ & kReported) != 0; }
  PostFilterState GetState() const { return {IsPending(), IsReported()}; }
  std::int32_t GetReportKind() const { return reportKind_; }

 protected:
  // Pending and not reported: a new value waits for the next draw.
  void MarkPending() { state_ = (state_ | kPending) & ~kReported; }
  virtual void Apply(IPostFilterTargets& targets) = 0;
  // Whether the applied work has ended (the fades wait for theirs).
  virtual bool IsDone(IPostFilterTargets& targets) {
    (void)targets;
    return true;
  }
  // Writes the group into the override set and raises its bit (enabled), or
  // releases the bit; nothing without a screen-environment controller.
  template <typename Group>
  static void Override(IPostFilterTargets& targets, bool enabled, Group PostEffectParameter::*member,
                       const Group& group, std::uint32_t bit);

 private:
  std::int32_t reportKind_;
  std::uint32_t state_ = kReported;
};

template <typename Group>
void PostFilterBase::Override(IPostFilterTargets& targets, bool enabled, Group PostEffectParameter::*member,
                              const Group& group, std::uint32_t bit) {
  Interfaces::IScreenEnvOverrides* overrides = targets.GetOverrides();
  if (overrides == nullptr) return;
  if (!enabled) {
    overrides->ReleaseOverride(bit);
    return;
  }
  overrides->GetOverrideSet().*member = group;
  overrides->RaiseOverride(bit);
}

// A filter whose value is one group of the post-effect parameter set,
// overriding the map's while its enabled byte is set.
template <typename Group>
class GroupPostFilter : public PostFilterBase {
 public:
  GroupPostFilter(std::int32_t reportKind, Group PostEffectParameter::*member, std::uint32_t bit)
      : PostFilterBase(reportKind), member_(member), bit_(bit) {}
  void Set(const Group& group) {
    group_ = group;
    MarkPending();
  }
  const Group& Get() const { return group_; }

 protected:
  void Apply(IPostFilterTargets& targets) override {
    Override(targets, group_.enabled != 0, member_, group_, bit_);
  }

 private:
  Group group_{};
  Group PostEffectParameter::*member_;
  std::uint32_t bit_;
};

class PlaneFade : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 16;
  PlaneFade() : PostFilterBase(kReportKind) {}
  void Set(const PlaneFadeValues& values) {
    values_ = values;
    MarkPending();
  }
  const PlaneFadeValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;
  bool IsDone(IPostFilterTargets& targets) override;

 private:
  PlaneFadeValues values_;
};

class CrossFade : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 17;
  CrossFade() : PostFilterBase(kReportKind) {}
  void Set(const CrossFadeValues& values) {
    values_ = values;
    MarkPending();
  }
  const CrossFadeValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;
  bool IsDone(IPostFilterTargets& targets) override;

 private:
  CrossFadeValues values_;
};

class GlareFilter : public GroupPostFilter<PostEffectParameter::Glare> {
 public:
  static constexpr std::int32_t kReportKind = 18;
  GlareFilter();
};

// Ambient occlusion: written into the engine's graphics settings, never
// reported.
class SsaoFilter : public PostFilterBase {
 public:
  SsaoFilter() : PostFilterBase(kNoReport) {}
  void Set(const AmbientOcclusionValues& values) {
    values_ = values;
    MarkPending();
  }
  const AmbientOcclusionValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;

 private:
  AmbientOcclusionValues values_;
};

class DofFilter : public GroupPostFilter<PostEffectParameter::DepthOfField> {
 public:
  static constexpr std::int32_t kReportKind = 19;
  DofFilter();
};

class VolLightFilter : public GroupPostFilter<PostEffectValues::VolumetricLight> {
 public:
  static constexpr std::int32_t kReportKind = 20;
  VolLightFilter();
};

class ColorCorrectionFilter : public GroupPostFilter<PostEffectValues::ColourCorrection> {
 public:
  static constexpr std::int32_t kReportKind = 21;
  ColorCorrectionFilter();
};

// The colour table's values without the table itself, which the main thread
// never fills: the override keeps the table it holds.
class LUTColorCorrectionFilter : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 22;
  LUTColorCorrectionFilter() : PostFilterBase(kReportKind) {}
  void Set(const LookUpTableValues& values) {
    values_ = values;
    MarkPending();
  }
  const LookUpTableValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;

 private:
  LookUpTableValues values_;
};

class BlurFilter : public GroupPostFilter<PostEffectValues::ScreenBlur> {
 public:
  static constexpr std::int32_t kReportKind = 23;
  BlurFilter();
};

class LatitudeFilter : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 24;
  LatitudeFilter() : PostFilterBase(kReportKind) {}
  void Set(const LatitudeValues& values) {
    values_ = values;
    MarkPending();
  }
  const LatitudeValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;

 private:
  LatitudeValues values_;
};

// While its override holds, the draw environments take the post-effect fog
// instead of their own.
class FogFilter : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 25;
  FogFilter() : PostFilterBase(kReportKind) {}
  void Set(const FogValues& values) {
    values_ = values;
    MarkPending();
  }
  const FogValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;

 private:
  FogValues values_;
};

class ShadowFilter : public PostFilterBase {
 public:
  static constexpr std::int32_t kReportKind = 26;
  ShadowFilter() : PostFilterBase(kReportKind) {}
  void Set(const ShadowValues& values) {
    values_ = values;
    MarkPending();
  }
  const ShadowValues& Get() const { return values_; }

 protected:
  void Apply(IPostFilterTargets& targets) override;

 private:
  ShadowValues values_;
};

}  // namespace Application::Scene::Actor::System
