#pragma once

// A root motion that carries the character to a target character and, at
// the next request, back to where it started: the motion's root translation
// is pointed at the target, stretched to the gap between the two bodies and
// turned toward it.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// What the target motion asks of its character.
class TargetMotionHost {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  struct Target {
    Vector position{};
    float radius = 0.0f;
    bool targetMotionActive = false;
  };
  virtual ~TargetMotionHost() = default;
  virtual std::uint32_t GetOwnId() const = 0;
  virtual Vector GetPosition() const = 0;
  virtual std::uint32_t GetHeading24() const = 0;
  virtual float GetRadius() const = 0;
  virtual bool FindTarget(std::uint32_t id, Target& out) const = 0;
  // The character's distances 1-4 of weapon slot 0.
  virtual std::array<float, 4> GetDistances() const = 0;
  virtual bool BlocksTurning() const = 0;
  virtual bool IsFocusActor() const = 0;
  virtual std::int32_t GetModelKind() const = 0;
  virtual void StopMove() = 0;
  // The motion player: the "btm" resource of that name loaded (-1: none).
  virtual std::int32_t Load(const char* name) = 0;
  virtual void SetRoot(std::int32_t handle, const Vector& direction, const Vector& scale,
                       const Vector& turn) = 0;
  // Blend cleared (0) and played with weight 255.
  virtual void Play(std::int32_t handle) = 0;
  virtual void Release(std::int32_t handle) = 0;
  virtual bool IsFinished(std::int32_t handle) const = 0;
  virtual float GetFrame(std::int32_t handle) const = 0;
  virtual float GetEndFrame(std::int32_t handle) const = 0;
  virtual void SetFrame(std::int32_t handle, float frame) = 0;
};

class TargetMotion {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::uint32_t kNoTarget = 0xC0000000;
  static constexpr std::int32_t kNoHandle = -1;
  enum Phase : std::int32_t { kNone = 0, kWent = 1, kCameBack = 2 };

  explicit TargetMotion(CharaActor* owner) : owner_(owner) {}
  TargetMotion(const TargetMotion&) = delete;
  TargetMotion& operator=(const TargetMotion&) = delete;

  // Null: the character has none (never active).
  void SetHost(TargetMotionHost* host) { host_ = host; }
  void Setup() { TraceCharaCall(owner_, "TargetMotion.Setup"); }
  void Reset();
  void Update();
  bool IsActive() const { return handle_ != kNoHandle; }
  // The two cancel entry points.
  void Stop() {
    TraceCharaCall(owner_, "TargetMotion.Stop");
    Cancel();
  }
  void Cancel();
  void SetTarget(std::int32_t id) {
    TraceCharaCall(owner_, "TargetMotion.SetTarget");
    target_ = static_cast<std::uint32_t>(id);
  }
  std::int32_t GetTarget() const { return static_cast<std::int32_t>(target_); }
  bool Request(const char* name, std::int32_t value);
  void EndIfValue(std::int32_t value);
  void CancelAction(std::uint32_t value) {
    TraceCharaCall(owner_, "TargetMotion.CancelAction");
    EndIfValue(static_cast<std::int32_t>(value));
  }
  // A player's request stops it.
  void SetActive(bool active) {
    if (!active) Cancel();
  }
  std::int32_t GetPhase() const { return phase_; }

 private:
  void ReleaseHeld();

  CharaActor* owner_;
  TargetMotionHost* host_ = nullptr;
  std::int32_t phase_ = kNone;
  std::int32_t handle_ = kNoHandle;
  Vector start_{};
  std::uint32_t target_ = kNoTarget;
  std::int32_t value_ = 0;
  Chara::Motion::MotionName last_{};
};

}  // namespace Application::Scene::Actor::Chara::Core
