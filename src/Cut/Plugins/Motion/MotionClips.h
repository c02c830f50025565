#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Fw/SceneObject/MccParameter.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct MOTION_CLIP_DATA {
  std::uint8_t bytes[44];
};
struct MOTIONENDBLEND_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct MOTIONLABEL_CLIP_DATA {
  std::uint8_t bytes[40];
};

// The motion schedule's description as the game reads it: the first
// actor's record and the layer actors' key tables.
class MotionParameter : public Fw::SceneObject::Controllers::IMccParameter {
 public:
  void SetSchedule(MccScheduler* sub) { sub_ = sub; }
  MccScheduler* GetSchedule() const { return sub_; }

  std::uint16_t GetHeaderWord() const override;
  std::uint8_t GetParameterCount() const override;
  std::uint8_t GetHeaderByte() const override;
  const std::uint8_t* GetExtraBlock() const override;
  bool HasFloats(std::int32_t i) const override;
  std::int32_t GetIntCount(std::int32_t i) const override;
  const std::uint8_t* GetInts(std::int32_t i) const override;
  const std::uint8_t* GetFloats(std::int32_t i) const override;

 private:
  const LayerActor* Layer(std::int32_t i) const;
  MccScheduler* sub_ = nullptr;
};

class MotionClip;

// The motion's object view: the schedule-object operations and the motion
// operations of its own.
class MotionObject : public ScheduleObjectView {
 public:
  MotionObject(ISubScheduleOwner* owner, MotionClip* clip) : ScheduleObjectView(owner), clip_(clip) {}
  virtual std::uint8_t GetHeaderByte() const;
  virtual void SetAllLayerRates(float rate);
  virtual void SetAllLayers(std::uint8_t first, std::int32_t value, std::uint8_t second);
  virtual void SetLayerRate(std::int32_t layer, float rate);
  virtual LayerRecord* SetLayer(std::int32_t layer, std::uint8_t first, std::int32_t value,
                                std::uint8_t second);
  virtual void SetAllLayersFromTable(std::uint8_t key, std::uint8_t second, std::int32_t mode);
  virtual void SetLayerFromTable(std::int32_t layer, std::uint8_t key, std::uint8_t second);
  virtual void SetLayerOption(bool on);
  virtual Fw::SceneObject::Controllers::IMccParameter* GetParameter() const;
  // Layer actor i's enable flag from entry i of the record (int16 count at
  // 2, 4-byte entries from 4, the int16 at entry offset 2); ignored when
  // the count is not the first actor's layer count.
  virtual void ApplyLayerMask(const std::uint8_t* record);
  virtual bool IsMotionStarted() const;
  virtual bool IsMotionPartial() const;
  virtual std::int32_t BuildJointMask(const char* const* names, std::uint8_t* output) const;
  virtual char* GetMotionResourceName(char (&out)[kResourceNameSize]) const;

 private:
  MccScheduler* Motion() const;
  MotionClip* clip_;
};

// Plays motion on the clip's actor: a motion-curve schedule attached to the
// actor's motion controller through the motion listener, stepped every
// frame with the action clip's loop and speed rules.
class MotionClip : public Cut::Scheduler::BaseClipImpl<MOTION_CLIP_DATA>, private ISubScheduleOwner {
 public:
  static constexpr std::int32_t kMotion =
      ::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject::kMotion;
  static constexpr std::size_t kMessageOffset = 40;
  static constexpr std::uint8_t kShowTree = 1u << 2;
  static constexpr std::uint8_t kResetLayers = 1u << 5;
  static constexpr std::uint8_t kMessageVersion = 2;
  static constexpr double kTicksPerMotionFrame = static_cast<double>(Engine::Common::kTicksPerSecond) /
                                                 static_cast<double>(Engine::Common::kMotionFramesPerSecond);

  MotionClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type);
  ~MotionClip() override;

  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
  void OnExit(const Cut::Scheduler::ClipParameter& p) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
  std::int32_t GetEndFrame() const override;
  bool HasSubScheduler() const override { return true; }
  Cut::Scheduler::Scheduler* GetSubScheduler() const override { return sub_; }
  bool NeedsClipsEnabled() const override { return false; }
  bool UsesResource(const std::uint8_t* resourceId) const override;

  MotionObject* GetMotionObject() { return &object_; }
  MccScheduler* GetMotionSchedule() const { return sub_; }
  std::int32_t GetLoopCount() const { return loopCount_; }
  std::int32_t GetLoopsDone() const { return loopsDone_; }
  std::int32_t GetMotionState() const { return motionState_; }
  float GetSpeed() const { return speed_; }
  std::int32_t GetPlayerTicks() const { return playerTicks_; }
  std::uint8_t GetFlags() const { return data_[SubClipFields::kFlags]; }
  std::int32_t GetResourceIndex() const {
    return Cut::Scheduler::CutData::I32(data_ + SubClipFields::kResourceIndex);
  }
  MotionParameter* GetParameter() { return &parameter_; }

 private:
  Cut::Scheduler::Scheduler* OwnedSchedule() const override { return sub_; }
  std::int32_t ObjectKind() const override { return kMotion; }
  std::int64_t ObjectLength() const override { return playerTicks_; }
  std::int32_t ObjectLoopsDone() const override { return loopsDone_; }
  void RequestObjectStop() override;
  std::int32_t ObjectState() const override { return motionState_; }
  bool ObjectLoops() const override;
  float ObjectSpeed() const override { return speed_; }
  std::int32_t ObjectResourceIndex() const override { return GetResourceIndex(); }
  IScheduleActor* ObjectActor() const override { return actor_; }

  MotionObject object_;
  MotionParameter parameter_;
  MccScheduler* sub_ = nullptr;
  IScheduleActor* actor_ = nullptr;
  std::int32_t loopCount_ = 0;
  std::int32_t motionState_ = 0;
  std::int32_t loopsDone_ = 0;
  float speed_ = 1.0f;
  std::int32_t playerTicks_ = 0;
};

// Feeds the motion schedule's time (as 30-fps frames) to the layer set the
// schedule attached, and restarts it when the schedule was rewound.
class MotionCommandClip : public Cut::Scheduler::BaseClipImpl<Cut::Scheduler::BASE_CLIP_DATA> {
 public:
  static constexpr float kTicksPerFrame = static_cast<float>(Engine::Common::kTicksPerMotionFrame);
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
  bool NeedsClipsEnabled() const override { return false; }

 private:
  Engine::Common::ISceneObject::IMotionLayerController* target_ = nullptr;
};

// Asks a running motion clip of the schedule to switch all its layers by
// table (key 0, second byte 1, mode 1).
class MotionEndBlendClip : public Cut::Scheduler::BaseClipImpl<MOTIONENDBLEND_CLIP_DATA> {
 public:
  static constexpr std::size_t kTargetOffset = 16;
  using BaseClipImpl::BaseClipImpl;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
};

// Marks a point of the timeline; nothing at run time.
class MotionLabelClip : public Cut::Scheduler::BaseClipImpl<MOTIONLABEL_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
