#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"

// The base of every sub-instance of a physics instance: a weight in [0, 1]
// driven by timed fade and blend curves, a pause switch and a fixed-step
// advance. Kinds add their simulation to Step.

namespace YORB::Ulka::Engine::Dramo::Controller {
class PhysicsInstance;
}

namespace YORB::Ulka::Engine::Dramo::Controller::Misc {

enum SubInstanceKind : std::int32_t {
  kPlainInstance = 0,
  kChainInstance = 4,
  kIkInstance = 7,
  kClippingInstance = 8
};

enum FadeCurve : std::int32_t {
  kCurveNone = 0,
  kCurveLinear = 1,
  kCurveFastStart = 2,  // in: 1 - (1 - u)^2, out: 1 - u^2
  kCurveSlowStart = 3,  // in: u^2, out: (1 - u)^2
};

class BaseInstance : public Base::Memory::Allocatable {
 public:
  // The physics step the advance works in (1/30 s).
  static constexpr float kStep = 1.0f / 30.0f;

  enum StateBit : std::uint8_t { kFadedIn = 1u << 0, kBlendedIn = 1u << 1, kPaused = 1u << 2 };
  enum ControlBit : std::uint8_t { kTowardsOne = 1u << 0, kInArena = 1u << 1 };

  BaseInstance(std::int32_t kind, PhysicsInstance* owner) : kind_(kind), owner_(owner) {}
  virtual ~BaseInstance() = default;
  BaseInstance(const BaseInstance&) = delete;
  BaseInstance& operator=(const BaseInstance&) = delete;

  virtual void FadeIn(float time, std::int32_t curve) { StartFade(kFadedIn, true, time, curve); }
  virtual void FadeOut(float time, std::int32_t curve) { StartFade(kFadedIn, false, time, curve); }
  virtual bool IsEnabled() const { return true; }
  virtual void BlendIn(float time, std::int32_t curve) { StartFade(kBlendedIn, true, time, curve); }
  virtual void BlendOut(float time, std::int32_t curve) { StartFade(kBlendedIn, false, time, curve); }
  virtual void Resume() { state_ &= static_cast<std::uint8_t>(~kPaused); }
  virtual void Pause() { state_ |= kPaused; }
  virtual void Advance(float seconds) { AdvanceFixed(seconds, kStep); }
  virtual void Step(float dt);
  // The joints the sub-instance drives (written when out is not null); how many.
  virtual std::int32_t CollectJointIndices(std::int16_t* /*out*/) { return 0; }
  virtual void DrawDebug() {}
  virtual void SetArenaAllocated() { control_ |= kInArena; }

  void AdvanceWeight();
  // Whole steps of step length covering seconds (a span that passes a whole
  // number of steps by less than 0.05 of a step is not rounded up).
  void AdvanceFixed(float seconds, float step);

  std::int32_t GetKind() const { return kind_; }
  PhysicsInstance* GetOwner() const { return owner_; }
  float GetWeight() const { return weight_; }
  std::int32_t GetCurve() const { return curve_; }
  float GetElapsed() const { return elapsed_; }
  float GetDuration() const { return duration_; }
  std::uint8_t GetState() const { return state_; }
  bool IsArenaAllocated() const { return (control_ & kInArena) != 0; }
  bool IsPaused() const { return (state_ & kPaused) != 0; }
  // The duration a blend started without one of its own takes (0 at first:
  // at once; a negative or NaN time is stored as 0).
  void SetBlendTime(float seconds) { blendTime_ = seconds > 0.0f ? seconds : 0.0f; }
  float GetBlendTime() const { return blendTime_; }

 private:
  void StartFade(std::uint8_t stateBit, bool towardsOne, float time, std::int32_t curve);

  std::int32_t kind_;
  PhysicsInstance* owner_;
  std::int32_t curve_ = kCurveLinear;
  float weight_ = 0.0f;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  float coefficient_ = 0.0f;
  float blendTime_ = 0.0f;
  std::uint8_t state_ = kBlendedIn;
  std::uint8_t control_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Misc
