#pragma once

// How a character's motions become schedule objects: its "bcm" resources are
// started as motion-curve schedules of the actor's schedule controller, and
// each playing schedule is the motion object the motion layers and the face
// drive. Frame units are 1/30 s; schedules count engine ticks.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaMotionHost.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Chara {

class CharaActor;

using CharaSchedule = YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject;

// Starts and stops a character's schedules. The program's runner is the
// actor's schedule controller; tests hand the character their own.
class CharaScheduleRunner {
 public:
  virtual ~CharaScheduleRunner() = default;
  // A schedule of the resource, not yet playing; null when none could be
  // made.
  virtual CharaSchedule* Make(YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* resource) = 0;
  // Stops the schedule and gives it back.
  virtual void Stop(CharaSchedule* schedule) = 0;
};

// One playing schedule as a motion object of the layers.
class CharaScheduleMotion final : public CharaMotionObject {
 public:
  // Engine ticks in one frame unit.
  static constexpr std::int64_t kTicksPerFrame = 10000;

  explicit CharaScheduleMotion(CharaSchedule* schedule);

  void SetPriority(std::int32_t priority) override;
  void SetWeight(float weight) override;
  void SetRate(float rate) override;
  void SetLoop(bool loop) override;
  // A stopped motion holds its pose (the schedule pauses) so that the layer
  // fading in over it does not start from the rest pose.
  void SetPlayMode(std::int32_t mode) override;
  void SetFrame(float frame) override;
  float GetFrame() const override;
  float GetLength() const override;

  CharaSchedule* GetSchedule() const { return schedule_; }

 private:
  CharaSchedule* schedule_;
  YORB::Ulka::Engine::Common::ISceneObject::IMccObject* motion_;
};

// The character's answers to its motion controller and face controllers.
class CharaActorMotionHost final : public CharaMotionHost {
 public:
  explicit CharaActorMotionHost(CharaActor& owner) : owner_(owner) {}
  ~CharaActorMotionHost() override;
  CharaActorMotionHost(const CharaActorMotionHost&) = delete;
  CharaActorMotionHost& operator=(const CharaActorMotionHost&) = delete;

  bool HasMotion(const char* name) const override;
  CharaMotionObject* StartMotion(const char* name) override;
  void StopMotion(CharaMotionObject* motion) override;
  bool FindMotionSettings(const char* name, CharaMotionSettings& out) const override;
  bool IsTemplateScaleCorrected() const override;
  bool IsCutActive() const override;
  float GetScaleY() const override;

  std::size_t GetLiveCount() const { return live_.size(); }

 private:
  CharaActor& owner_;
  std::vector<std::unique_ptr<CharaScheduleMotion>> live_;
};

}  // namespace Application::Scene::Actor::Chara
