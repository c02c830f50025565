#pragma once

// The additive slope-following motions of a character. Not built yet.

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaOrientationController {
 public:
  explicit CharaOrientationController(CharaActor* owner) : owner_(owner) {}
  CharaOrientationController(const CharaOrientationController&) = delete;
  CharaOrientationController& operator=(const CharaOrientationController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Orientation.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Orientation.Reset"); }
  void Update() { TraceCharaCall(owner_, "Orientation.Update"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
