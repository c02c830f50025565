#pragma once

// The scheduled-effect controller as a character holds it: the character's
// face (update, reset, start with a caster and target ids) over
// TalmereSchEffectController, with no reference keeping and no limit.
// Reactions and follow-ups play by name on the character's motion layers;
// the controller keeps the current and previous reaction and the follow-up
// as handle bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/SchEffect/TalmereSchEffectController.h"

namespace Application::Scene::SchEffect {

class CharaSchEffectController : public Actor::Chara::Core::TalmereSchEffectController {
 public:
  explicit CharaSchEffectController(ISchEffectHost& host);
  // Releases every schedule still held (the action schedules' listeners
  // hear it first).
  ~CharaSchEffectController() override;

  void Update(float delta) override;
  // Every schedule goes; the reaction handles and the hint are forgotten.
  void Reset() override;
  // `actorId` is the caster (0: none), `mode` the parameter's mode byte and
  // `value` the entry's owner value.
  bool StartScheduleDirect(std::uint32_t actorId, std::int32_t mode, ResourceNode* schedule,
                           std::int32_t value, const std::uint32_t* targets,
                           std::size_t targetCount) override;

  // The character's motion layers (null: nothing plays by name).
  void SetMotionLayers(MotionSlot::CharaMotionSlotController* layers) { layers_ = layers; }
  std::uint8_t Play(const char* name, const MotionSlot::MotionPlayParams& params = {}) override;
  void MakeCurrent(std::uint8_t handle) override;
  void ClearPreviousReaction() override { previous_ = 0; }
  void SetCurrentReaction(std::uint8_t handle) override { current_ = handle; }
  void QueueFollowUp(std::uint8_t handle, const char* name) override;
  bool IsBusy() const override { return controller_.IsBusy(); }
  void SetNextActionHint(std::uint32_t actionId) override { nextAction_ = actionId; }
  // The schedule's parameter record is the container's copy; the handle
  // answers for the schedule until it is released (by its holder, by the
  // update after it stopped, or by Reset).
  Cut::Clip::IActionSchedule* StartActionSchedule(std::int32_t mainTargetId, ResourceNode* schedule,
                                                  const Vfx::VfxTalmereParameter& parameter) override;
  std::size_t GetActionScheduleCount() const { return actionSchedules_.size(); }

  std::uint8_t GetCurrentReaction() const { return current_; }
  std::uint8_t GetPreviousReaction() const { return previous_; }
  std::uint8_t GetFollowUp() const { return followUp_; }
  std::uint32_t GetNextActionHint() const { return nextAction_; }
  SchEffect::TalmereSchEffectController& GetController() { return controller_; }

 private:
  class ActionSchedule;

  // Tells the handles whose schedules the controller no longer holds and
  // lets them go.
  void ForgetGoneSchedules();
  void ReleaseActionSchedule(ActionSchedule* handle);
  void ReleaseAllActionSchedules();

  SchEffect::TalmereSchEffectController controller_;
  std::vector<std::unique_ptr<ActionSchedule>> actionSchedules_;
  MotionSlot::CharaMotionSlotController* layers_ = nullptr;
  std::uint8_t current_ = 0;
  std::uint8_t previous_ = 0;
  std::uint8_t followUp_ = 0;
  std::uint32_t nextAction_ = 0;
};

}  // namespace Application::Scene::SchEffect
