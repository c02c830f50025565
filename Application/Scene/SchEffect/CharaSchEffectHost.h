#pragma once

// A character's scheduled effects over its cut-scene services: each schedule
// is a cut scene object that the character's cut-scene creator makes from a
// cut resource and the cut scene player runs; the schedule's parameter
// record goes into the cut's registers, where its clips read it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/SchEffect/CharaSchEffectController.h"
#include "Application/Scene/SchEffect/ISchEffectHost.h"

namespace Application::Scene::Cut::Scheduler {
class CutSceneCreator;
}

namespace Application::Scene::SchEffect {

class CharaSchEffectHost final : public ISchEffectHost {
 public:
  explicit CharaSchEffectHost(Cut::Scheduler::CutSceneCreator& creator) : creator_(creator) {}

  // Null for a node that is not cut data, or a cut the player cannot build.
  ISchEffectSchedule* CreateSchedule(ResourceNode* cutResource) override;
  // The cut is released through the creator (the player destroys it).
  void ReleaseSchedule(ISchEffectSchedule* schedule) override;
  void AddReference(ResourceNode* node) override;
  void ReleaseReference(ResourceNode* node) override;

 private:
  Cut::Scheduler::CutSceneCreator& creator_;
};

// The character's controller with its host over the character's cut-scene
// creator.
class HostedCharaSchEffectController final : public Actor::Chara::Core::TalmereSchEffectController {
 public:
  explicit HostedCharaSchEffectController(Cut::Scheduler::CutSceneCreator& creator)
      : host_(creator), controller_(host_) {}

  void Update(float delta) override { controller_.Update(delta); }
  void Reset() override { controller_.Reset(); }
  bool StartScheduleDirect(std::uint32_t actorId, std::int32_t mode, ResourceNode* schedule,
                           std::int32_t value, const std::uint32_t* targets,
                           std::size_t targetCount) override {
    return controller_.StartScheduleDirect(actorId, mode, schedule, value, targets, targetCount);
  }
  std::uint8_t Play(const char* name, const MotionSlot::MotionPlayParams& params = {}) override {
    return controller_.Play(name, params);
  }
  void MakeCurrent(std::uint8_t handle) override { controller_.MakeCurrent(handle); }
  void ClearPreviousReaction() override { controller_.ClearPreviousReaction(); }
  void SetCurrentReaction(std::uint8_t handle) override { controller_.SetCurrentReaction(handle); }
  void QueueFollowUp(std::uint8_t handle, const char* name) override {
    controller_.QueueFollowUp(handle, name);
  }
  bool IsBusy() const override { return controller_.IsBusy(); }
  void SetNextActionHint(std::uint32_t actionId) override { controller_.SetNextActionHint(actionId); }
  Cut::Clip::IActionSchedule* StartActionSchedule(std::int32_t mainTargetId, ResourceNode* schedule,
                                                  const Vfx::VfxTalmereParameter& parameter) override {
    return controller_.StartActionSchedule(mainTargetId, schedule, parameter);
  }
  std::size_t GetActionScheduleCount() const { return controller_.GetActionScheduleCount(); }
  CharaSchEffectController& GetController() { return controller_; }

 private:
  CharaSchEffectHost host_;  // before the controller, which releases through it
  CharaSchEffectController controller_;
};

// The character factory's scheduled-effect parts: the schedule data over
// the character's motion layers and the hosted controller, which plays
// reactions on those layers. Stateless.
class CharaSchEffectParts final : public Actor::Chara::Core::CharaSchEffectFactory {
 public:
  std::unique_ptr<Actor::Chara::Core::CharaSchEffectData> CreateData(
      Actor::Chara::Core::CharaActor& owner) const override;
  std::unique_ptr<Actor::Chara::Core::TalmereSchEffectController> CreateController(
      Actor::Chara::Core::CharaActor& owner) const override;
  static const CharaSchEffectParts& Instance();
};

}  // namespace Application::Scene::SchEffect
