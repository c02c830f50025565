#pragma once

// The character's side of the scheduled-effect controller, which the effects
// application glue provides: the per-character schedule data (a member of
// every character, set up, reset and stepped each frame) and the controller
// the character makes at creation. Until that glue exists the character holds
// both behind these interfaces; the no-op forms play no schedule, so an
// action that needs one ends at once.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Cut::Clip {
class IActionSchedule;
}
namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaSchEffectData {
 public:
  virtual ~CharaSchEffectData() = default;
  virtual void Setup() = 0;
  virtual void Reset() = 0;
  virtual void Update(float delta) = 0;
  // The effects that belong to the finished action `actionId` are cancelled.
  virtual void CancelAction(std::uint32_t actionId) = 0;
  // A schedule is running (the main status waits for it).
  virtual bool IsBusy() const = 0;
  // The auto-wave of the physics chains: start with a rate, stop (or end).
  virtual void StartWave(float rate) = 0;
  virtual void StopWave(bool end) = 0;
  // Whether the additive chain motions may play now.
  virtual bool AllowsAdditiveMotion() const = 0;
  // The additive-motion clip's request: the name is copied for the next
  // update; false when it is not taken.
  virtual bool RequestAdditiveMotion(const char* name) {
    (void)name;
    return false;
  }
  // The player's character drops what it was about to play.
  virtual void StopPendingWork() {}
  // The character's eight layered motions; null when it has none.
  virtual MotionSlot::CharaMotionSlotController* GetMotionLayers() { return nullptr; }
  // The name a layered motion's player was made under; null when unknown.
  virtual const char* GetMotionName(const MotionSlot::MotionPlayer* player) const {
    (void)player;
    return nullptr;
  }
};

class TalmereSchEffectController {
 public:
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  virtual ~TalmereSchEffectController() = default;
  virtual void Update(float delta) = 0;
  virtual void Reset() = 0;
  // Starts the schedule `schedule` for the actor with a value and a list of
  // target actor ids; false when it did not start.
  virtual bool StartScheduleDirect(std::uint32_t actorId, std::int32_t mode, ResourceNode* schedule,
                                   std::int32_t value, const std::uint32_t* targets,
                                   std::size_t targetCount) = 0;

  // Reactions and follow-ups by name. The handle byte names what played
  // (0: nothing, also when neither the name nor, for a name whose third
  // character is 'n', its 'b' form exists).
  virtual std::uint8_t Play(const char* name, const MotionSlot::MotionPlayParams& params = {}) {
    (void)name;
    (void)params;
    return 0;
  }
  // The handle becomes the current reaction; the former current one becomes
  // the previous one.
  virtual void MakeCurrent(std::uint8_t handle) { (void)handle; }
  virtual void ClearPreviousReaction() {}
  virtual void SetCurrentReaction(std::uint8_t handle) { (void)handle; }
  // `name` plays when what `handle` names ends.
  virtual void QueueFollowUp(std::uint8_t handle, const char* name) {
    (void)handle;
    (void)name;
  }
  // A schedule is still running.
  virtual bool IsBusy() const { return false; }
  // Starts the schedule for an action with a copy of the parameter record
  // and the main target as the entry's owner value; the started schedule,
  // good until it tells its release listeners (null: nothing started).
  virtual Cut::Clip::IActionSchedule* StartActionSchedule(std::int32_t mainTargetId, ResourceNode* schedule,
                                                          const Vfx::VfxTalmereParameter& parameter) {
    (void)mainTargetId;
    (void)schedule;
    (void)parameter;
    return nullptr;
  }
  // The action the character's queue will run next (its link id), kept for
  // the running schedule.
  virtual void SetNextActionHint(std::uint32_t actionId) { (void)actionId; }
};

// Makes both for a character; the default makes the no-op forms.
class CharaSchEffectFactory {
 public:
  virtual ~CharaSchEffectFactory() = default;
  virtual std::unique_ptr<CharaSchEffectData> CreateData(CharaActor& owner) const;
  // Made by OnCreate; null: the character has none.
  virtual std::unique_ptr<TalmereSchEffectController> CreateController(CharaActor& owner) const;

  static const CharaSchEffectFactory& NoOp();
};

}  // namespace Application::Scene::Actor::Chara::Core
