#pragma once

// The per-character motion request queue. Not built yet.

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaMotionController {
 public:
  explicit CharaMotionController(CharaActor* owner) : owner_(owner) {}
  CharaMotionController(const CharaMotionController&) = delete;
  CharaMotionController& operator=(const CharaMotionController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Motion.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Motion.Reset"); }
  void Update(float) { TraceCharaCall(owner_, "Motion.Update"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
