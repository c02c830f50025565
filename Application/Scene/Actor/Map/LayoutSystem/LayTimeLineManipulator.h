#pragma once

// The map time line's face of its layout scheduler manipulator, as the map
// kinds' schedule and region link use it: state, stop, start request (played
// again at its next update, from its leader's time when it has one), the
// leader / follower link, and the layout instances its cut's actors drive.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "src/Common/FrameTicks.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}
namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class TimeLineInstanceObjectProperty;
}

namespace Application::Scene::Actor::Map::LayoutSystem {

// The stop of an effect a time line drives: the fade-out over the ticks, the
// root control's mode and the end request (bit 0 ends the looping units).
class EffectStopObject final : public Kinds::IKindEffectObject {
 public:
  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;
  explicit EffectStopObject(IEffect& effect) : effect_(effect) {}
  IEffect& GetEffect() const { return effect_; }
  void SetStopTicks(std::uint32_t ticks) override;
  void SetStopMode(std::uint32_t mode) override;
  void RequestStop(std::uint32_t request) override;

 private:
  IEffect& effect_;
};

// What a schedule stop reaches of a layout instance a time line drives: its
// visibility, its sound (the fade in milliseconds, handed on in engine
// ticks) and the effect its primary layout effect holds now.
class InstanceScheduledProperty final : public Kinds::IKindScheduledProperty {
 public:
  explicit InstanceScheduledProperty(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& instance)
      : instance_(&instance) {}
  void Reset(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& instance) {
    instance_ = &instance;
    effect_.reset();
  }

  std::uint32_t GetType() const override;
  void SetOwnerVisible(bool visible) override { instance_->SetVisible(visible); }
  void StopSound(std::uint32_t fadeMilliseconds) override;
  // Null without an effect property, a layout effect or its effect.
  Kinds::IKindEffectObject* GetEffectObject() override;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance_;
  std::optional<EffectStopObject> effect_;
};

// Engine ticks of one millisecond.
inline constexpr auto kTicksPerMillisecond =
    static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerMillisecond);

class LayTimeLineManipulator final : public Kinds::IKindTimeLineManipulator {
 public:
  using Target = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator;

  // Follows the property's current scheduler manipulator (none: state 0,
  // nothing done).
  explicit LayTimeLineManipulator(
      YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineInstanceObjectProperty& property)
      : property_(property) {}
  // Unlinked first: the partner must not keep this time line as its leader
  // or follower.
  ~LayTimeLineManipulator() override { Unlink(); }
  LayTimeLineManipulator(const LayTimeLineManipulator&) = delete;
  LayTimeLineManipulator& operator=(const LayTimeLineManipulator&) = delete;

  std::int32_t GetSchedulerState() const override;
  void Stop() override;
  void RequestStart() override;
  Kinds::IKindTimeLineManipulator* GetLeader() const override { return leader_; }
  Kinds::IKindTimeLineManipulator* GetFollower() const override { return follower_; }
  // Partners that are no layout time lines are not linked.
  void SetLeader(Kinds::IKindTimeLineManipulator* leader) override;
  void SetFollower(Kinds::IKindTimeLineManipulator* follower) override;
  void Update() override;
  void CollectDrivenProperties(std::vector<Kinds::IKindScheduledProperty*>& out) const override;

  // Both links dropped on both sides.
  void Unlink();
  Target* GetTarget() const;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineInstanceObjectProperty& property_;
  LayTimeLineManipulator* leader_ = nullptr;
  LayTimeLineManipulator* follower_ = nullptr;
  // The faces handed out by the last collection (reused).
  mutable std::vector<std::unique_ptr<InstanceScheduledProperty>> driven_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
