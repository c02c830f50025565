#pragma once

// Root motion of a character toward a target character and back. Not built
// yet: it is never active.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class TargetMotion {
 public:
  explicit TargetMotion(CharaActor* owner) : owner_(owner) {}
  TargetMotion(const TargetMotion&) = delete;
  TargetMotion& operator=(const TargetMotion&) = delete;

  void Setup() { TraceCharaCall(owner_, "TargetMotion.Setup"); }
  void Reset() { TraceCharaCall(owner_, "TargetMotion.Reset"); }
  void Update() { TraceCharaCall(owner_, "TargetMotion.Update"); }
  bool IsActive() const { return active_; }
  void Stop() { TraceCharaCall(owner_, "TargetMotion.Stop"); }
  void SetTarget(std::int32_t value) {
    TraceCharaCall(owner_, "TargetMotion.SetTarget");
    target_ = value;
  }
  std::int32_t GetTarget() const { return target_; }
  void Cancel() { TraceCharaCall(owner_, "TargetMotion.Cancel"); }
  void CancelAction(std::uint32_t) { TraceCharaCall(owner_, "TargetMotion.CancelAction"); }
  // For the components that start it.
  void SetActive(bool active) { active_ = active; }

 private:
  CharaActor* owner_;
  std::int32_t target_ = 0;
  bool active_ = false;
};

}  // namespace Application::Scene::Actor::Chara
