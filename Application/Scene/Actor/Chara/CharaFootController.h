#pragma once

// Foot contacts and footsteps of a character. The contact detection and
// the lead foot are CharaFootContacts, the looped foot sounds FootLoopStack;
// the footstep sounds and actions are not wired yet.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "Application/Scene/Actor/Chara/FootLoopStack.h"

namespace Application::Misc {
class TalmereSoundModule;
}

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaFootController {
 public:
  // `sounds` is the world's sound module, whose footstep operation it calls
  // (null without a world).
  CharaFootController(CharaActor* owner, Misc::TalmereSoundModule* sounds) : owner_(owner), sounds_(sounds) {}
  CharaFootController(const CharaFootController&) = delete;
  CharaFootController& operator=(const CharaFootController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Foot.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Foot.Reset"); }
  void Update(float) { TraceCharaCall(owner_, "Foot.Update"); }
  // Nothing to refresh.
  void Refresh() { TraceCharaCall(owner_, "Foot.Refresh"); }
  void SetSpeed(float speed) {
    TraceCharaCall(owner_, "Foot.SetSpeed");
    speed_ = speed;
  }
  void PlayFootSound(std::int32_t, std::int32_t, bool) { TraceCharaCall(owner_, "Foot.PlayFootSound"); }
  Misc::TalmereSoundModule* GetSoundModule() const { return sounds_; }

 private:
  CharaActor* owner_;
  Misc::TalmereSoundModule* sounds_;
  float speed_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Chara
