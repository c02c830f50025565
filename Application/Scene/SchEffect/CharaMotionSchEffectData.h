#pragma once

// The character's scheduled-effect data: its eight layered motions (the
// motion slots) and the physics chains' auto-wave, which plays as the slots'
// additive motion. The character steps it every frame, resets it with
// itself and cancels a finished action's motions through it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"
#include "Application/Scene/MotionSlot/CharaMotionSlotHost.h"

namespace Application::Scene::SchEffect {

// What the slots ask of a character actor: its 'bcm' motions made as
// schedules of its schedule controller, not yet playing (the slots start
// them), and given back through it; the cut state is the world's, and the
// motion-hold switch is kept.
class CharaActorMotionSlotHost final : public MotionSlot::CharaMotionSlotHost {
 public:
  explicit CharaActorMotionSlotHost(Actor::Chara::Core::CharaActor& owner) : owner_(owner) {}
  MotionSlot::MotionPlayer* FindMotion(const char* name) override;
  void ReleaseMotion(MotionSlot::MotionPlayer* player) override;
  bool IsCutInProgress() const override;
  void SetMotionHold(bool on) override { hold_ = on; }
  bool IsMotionHeld() const { return hold_; }
  // The name a player was made under; null for a player not made here.
  const char* NameOf(const MotionSlot::MotionPlayer* player) const;

 private:
  Actor::Chara::Core::CharaActor& owner_;
  bool hold_ = false;
  // The players made and not yet given back, with their names.
  std::map<const MotionSlot::MotionPlayer*, std::string> names_;
};

class CharaMotionSchEffectData final : public Actor::Chara::Core::CharaSchEffectData {
 public:
  // The host must outlive the data (the slots give their players back
  // through it when they go).
  explicit CharaMotionSchEffectData(MotionSlot::CharaMotionSlotHost& host) : slots_(host) {}
  // Over the character itself.
  explicit CharaMotionSchEffectData(Actor::Chara::Core::CharaActor& owner);

  void Setup() override {}
  void Reset() override { slots_.Reset(); }
  // `delta` in frames.
  void Update(float delta) override { slots_.Update(delta); }
  // The motions the action started (owner key = action id) go at once.
  void CancelAction(std::uint32_t actionId) override {
    slots_.RemoveMotionsByOwner(static_cast<std::int32_t>(actionId));
  }
  bool IsBusy() const override { return false; }
  // The wave is the additive motion: started with its weight, stopped by
  // fading it out, ended at once.
  void StartWave(float rate) override { slots_.SetAdditiveWeight(rate); }
  void StopWave(bool end) override;
  // While a wave waits for its additive motion.
  bool AllowsAdditiveMotion() const override { return slots_.GetAdditiveState() == 1; }
  bool RequestAdditiveMotion(const char* name) override;
  MotionSlot::CharaMotionSlotController* GetMotionLayers() override { return &slots_; }
  const char* GetMotionName(const MotionSlot::MotionPlayer* player) const override {
    return ownHost_ != nullptr ? ownHost_->NameOf(player) : nullptr;
  }

 private:
  std::unique_ptr<CharaActorMotionSlotHost> ownHost_;  // before the slots, which use it until they go
  MotionSlot::CharaMotionSlotController slots_;
};

}  // namespace Application::Scene::SchEffect
