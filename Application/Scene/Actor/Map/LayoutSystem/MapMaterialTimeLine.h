#pragma once

// A map time line as its layout's material manager reads it: the clips of
// its schedule (a material clip answers its run mode, target, group, group
// name, parameter name and current colour from its record), its length and
// the play calls of its layout scheduler manipulator. It is also the
// material time-line registry the map's time-line part registers with.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "Application/Scene/Actor/Map/Model/MaterialPorts.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipBase;
}
namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}

namespace Application::Scene::Actor::Map::Model {
class TalmereMaterialManager;
}  // namespace Application::Scene::Actor::Map::Model

namespace Application::Scene::Actor::Map::LayoutSystem {

// One clip of the schedule. The material clip's record keys are read as:
// key A the run mode (1: always run), key B the target (0 the sky's layout,
// 1 every layout), key C the group (0 to 4); its name is the group name and
// its interned base name the parameter name. Other clips answer mode 0 and
// no names.
class MapMaterialClip final : public Model::IMaterialClip {
 public:
  explicit MapMaterialClip(YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip) : clip_(clip) {}
  const char* GetClassName() const override;
  std::int32_t GetRunMode() const override;
  std::int32_t GetTarget() const override;
  std::int32_t GetGroup() const override;
  const char* GetGroupName() const override;
  const char* GetParameterName() const override;
  Model::MaterialColour GetColour() const override;
  // The clip's local time, in schedule ticks (what the time line's length
  // counts).
  void SetFrame(std::int32_t frame) override;
  YORB::Ulka::Engine::Cut::Scheduler::ClipBase& GetClip() const { return clip_; }

 private:
  YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip_;
};

class MapMaterialTimeLine final : public Model::IMaterialTimeline, public Kinds::IKindMaterialTimeLines {
 public:
  using Manipulator = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator;
  // The clips are those the schedule has built now; both must outlive this.
  MapMaterialTimeLine(Model::TalmereMaterialManager& manager, Manipulator& manipulator);
  MapMaterialTimeLine(const MapMaterialTimeLine&) = delete;
  MapMaterialTimeLine& operator=(const MapMaterialTimeLine&) = delete;

  // IKindMaterialTimeLines: this time line with its manager (the time-line
  // face handed in is the same time line).
  void RegisterTimeline(Kinds::IKindTimeLineManipulator*) override;
  void UnregisterTimeline(Kinds::IKindTimeLineManipulator*) override;
  bool IsRegistered() const { return registered_; }
  Model::TalmereMaterialManager& GetManager() const { return manager_; }
  Manipulator& GetManipulator() const { return manipulator_; }

  // IMaterialTimeline.
  std::uint32_t GetInstanceType() const override;
  std::uint32_t GetClipCount() const override { return static_cast<std::uint32_t>(clips_.size()); }
  Model::IMaterialClip* GetClip(std::uint32_t index) override;
  // The schedule's length in ticks.
  float GetLengthInFrames() const override;
  void SetLoop(bool loop) override;
  void SetPlaySpeed(float speed) override;
  void Play(std::int32_t from, std::int32_t to) override;

 private:
  Model::TalmereMaterialManager& manager_;
  Manipulator& manipulator_;
  std::vector<std::unique_ptr<MapMaterialClip>> clips_;
  bool registered_ = false;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
