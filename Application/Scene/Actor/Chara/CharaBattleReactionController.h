#pragma once

// A character's hit reactions and attack schedules. Not built yet.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaBattleReactionController {
 public:
  explicit CharaBattleReactionController(CharaActor* owner) : owner_(owner) {}
  CharaBattleReactionController(const CharaBattleReactionController&) = delete;
  CharaBattleReactionController& operator=(const CharaBattleReactionController&) = delete;

  // Nothing to set up.
  void Setup() { TraceCharaCall(owner_, "BattleReaction.Setup"); }
  void Reset() { TraceCharaCall(owner_, "BattleReaction.Reset"); }
  void Update(float) { TraceCharaCall(owner_, "BattleReaction.Update"); }
  bool IsBusy() const { return false; }
  void CancelAction(std::uint32_t) { TraceCharaCall(owner_, "BattleReaction.CancelAction"); }
  void SelectAttack(const char*) { TraceCharaCall(owner_, "BattleReaction.SelectAttack"); }
  void SelectDamage(const char*) { TraceCharaCall(owner_, "BattleReaction.SelectDamage"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
