#pragma once

// The scene side of the effect debug window (actor kind 28, fixed id
// 0xC0000008): the window's settings record, a ring of eight target ids, the
// debug effects it may hold and a focus actor.

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Effect/EffectDebugRecord.h"
#include "Application/Scene/Actor/Effect/TargetOfPlurals.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Interfaces/IVfxEffect.h"

namespace Application::Scene::Actor::Effect {

class EffectDebugActor : public UlkaActor {
 public:
  static constexpr std::int32_t kKind = 28;
  static constexpr std::uint32_t kFixedId = 0xC0000008;

  enum Event : std::int32_t {
    kSetRecord = 0,
    kClearRecord = 1,
    kReleaseEffects = 2,
    kAddTarget = 3,
    kResetTargets = 4,
    kSetFocus = 5,
  };

  EffectDebugActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world);
  ~EffectDebugActor() override;
  EffectDebugActor(const EffectDebugActor&) = delete;
  EffectDebugActor& operator=(const EffectDebugActor&) = delete;

  void OnTick(const TickRecord& tick) override { (void)tick; }
  // Event 0 carries the record as its byte packet (EffectDebugRecord).
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;

  // Released by event 2; nothing in the program adds any.
  void AddDebugEffect(Interfaces::IVfxEffect* effect) { effects_.push_back(effect); }

  const EffectDebugRecord& GetRecord() const { return record_; }
  const TargetOfPlurals& GetTargets() const { return targets_; }
  const std::vector<Interfaces::IVfxEffect*>& GetDebugEffects() const { return effects_; }
  // The focus actor while it is still in the container; null otherwise.
  TalmereActor* GetFocusActor() const;

 private:
  EffectDebugRecord record_;
  std::vector<Interfaces::IVfxEffect*> effects_;
  TargetOfPlurals targets_;
  std::uint32_t focusId_ = 0;
  bool hasFocus_ = false;
};

}  // namespace Application::Scene::Actor::Effect
