#pragma once

// The joint-limit overrides of a character, keyed by motion. Not built yet.

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class JointLimitStack {
 public:
  explicit JointLimitStack(CharaActor* owner) : owner_(owner) {}
  JointLimitStack(const JointLimitStack&) = delete;
  JointLimitStack& operator=(const JointLimitStack&) = delete;

  void Clear() { TraceCharaCall(owner_, "JointLimitStack.Clear"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
