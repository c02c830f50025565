#pragma once

// How a character's motions become schedule objects: its "bcm" resources are
// started as motion-curve schedules of the actor's schedule controller, and
// each playing schedule is the motion object the motion layers and the face
// drive. Frame units are 1/30 s; schedules count engine ticks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Motion/CharaMotionHost.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IMotionController;
class IMotionLayerController;
}  // namespace YORB::Ulka::Engine::Common::ISceneObject

namespace Application::Scene::Actor::Chara::Core {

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
class CharaScheduleMotion final : public Chara::Motion::CharaMotionObject {
 public:
  // Engine ticks in one frame unit.
  static constexpr std::int64_t kTicksPerFrame = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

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

// A "btm" motion played straight on the model's motion controller, for a
// name the character holds no motion-curve schedule of. The controller is
// asked for at every call: a model rebuilt under the motion took the motion
// with it, and the object then does nothing.
class CharaModelMotion final : public Chara::Motion::CharaMotionObject {
 public:
  using MotionController = YORB::Ulka::Engine::Common::ISceneObject::IMotionController;
  using ControllerSource = std::function<MotionController*()>;

  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

  // Takes the motion `index` of `controller` (made by its CreateMotion from
  // `resource`, the motion's node).
  CharaModelMotion(ControllerSource source, MotionController* controller, std::int32_t index,
                   const ResourceNode* resource = nullptr);
  ~CharaModelMotion() override;
  CharaModelMotion(const CharaModelMotion&) = delete;
  CharaModelMotion& operator=(const CharaModelMotion&) = delete;

  void SetPriority(std::int32_t priority) override;
  // Every channel of the motion takes the weight.
  void SetWeight(float weight) override;
  void SetRate(float rate) override;
  void SetLoop(bool loop) override;
  // A stopped motion holds its pose (speed 0) rather than leaving the
  // controller, like a paused schedule.
  void SetPlayMode(std::int32_t mode) override;
  void SetFrame(float frame) override;
  float GetFrame() const override;
  float GetLength() const override;

  std::int32_t GetIndex() const { return index_; }
  bool IsPlaying() const { return playing_; }
  // Whether the motion's node is `tree` or lies below it.
  bool IsFrom(const ResourceNode* tree) const;
  // The motion leaves the model's controller now (while its node still
  // exists); the object stays and does nothing from then on.
  void Drop();

 private:
  // The motion while its controller is still the model's; null otherwise.
  YORB::Ulka::Engine::Common::ISceneObject::IMotionLayerController* Layer() const;
  void ApplySpeed() const;

  ControllerSource source_;
  MotionController* controller_;
  std::int32_t index_;
  const ResourceNode* resource_;
  std::uint8_t priority_ = 0;
  float rate_ = 1.0f;
  bool playing_ = false;
  bool held_ = false;
};

// The character's answers to its motion controller and face controllers.
class CharaActorMotionHost final : public Chara::Motion::CharaMotionHost {
 public:
  explicit CharaActorMotionHost(CharaActor& owner) : owner_(owner) {}
  ~CharaActorMotionHost() override;
  CharaActorMotionHost(const CharaActorMotionHost&) = delete;
  CharaActorMotionHost& operator=(const CharaActorMotionHost&) = delete;

  // A motion-curve schedule of the name, or else a "btm" motion of the name
  // that the model's motion controller plays.
  bool HasMotion(const char* name) const override;
  Chara::Motion::CharaMotionObject* StartMotion(const char* name) override;
  void StopMotion(Chara::Motion::CharaMotionObject* motion) override;
  bool FindMotionSettings(const char* name, Chara::Motion::CharaMotionSettings& out) const override;
  bool IsTemplateScaleCorrected() const override;
  bool IsCutActive() const override;
  float GetScaleY() const override;

  std::size_t GetLiveCount() const { return live_.size() + modelMotions_.size(); }
  // The motions played on the model from nodes of `tree` (a package about to
  // leave the resource graph) leave the model's controller first: the graph
  // takes the package's nodes with it, whoever still holds one.
  void DropModelMotionsFrom(const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* tree);
  std::size_t GetModelMotionCount() const { return modelMotions_.size(); }

 private:
  CharaActor& owner_;
  std::vector<std::unique_ptr<CharaScheduleMotion>> live_;
  std::vector<std::unique_ptr<CharaModelMotion>> modelMotions_;
};

}  // namespace Application::Scene::Actor::Chara::Core
