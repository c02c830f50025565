#pragma once

// The physics switch table of a character, keyed by motion. Not built yet.

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaPhysicsSwitchTable {
 public:
  explicit CharaPhysicsSwitchTable(CharaActor* owner) : owner_(owner) {}
  CharaPhysicsSwitchTable(const CharaPhysicsSwitchTable&) = delete;
  CharaPhysicsSwitchTable& operator=(const CharaPhysicsSwitchTable&) = delete;

  void Clear() { TraceCharaCall(owner_, "PhysicsSwitchTable.Clear"); }
  void Update() { TraceCharaCall(owner_, "PhysicsSwitchTable.Update"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
