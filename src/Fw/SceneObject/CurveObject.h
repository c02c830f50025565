#pragma once

#include <cstdint>

#include "src/Fw/Base/ScheduleControllerInterfaces.h"
#include "src/Fw/SceneObject/MccParameter.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IMotionController;
class IMotionLayerController;
}  // namespace YORB::Ulka::Engine::Common::ISceneObject

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

class IScheduler;
class ScheduleController;

// What both curve objects share: the owned scheduler, the owner that bound
// it, state, loop, speed and the play range (ticks, 300000 a second).
class ScheduleObjectBase : public Common::ISceneObject::IScheduleObject, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  static constexpr std::int64_t kMotionFramesPerSecond = 30;

  ScheduleObjectBase() = default;
  ~ScheduleObjectBase() override;
  ScheduleObjectBase(const ScheduleObjectBase&) = delete;
  ScheduleObjectBase& operator=(const ScheduleObjectBase&) = delete;

  void SetTime(Common::FrameTicks time) override;
  Common::FrameTicks GetTime() const override;
  Common::FrameTicks GetLength() const override { return Common::FrameTicks(length_); }
  void SetRangeEnd(Common::FrameTicks time) override { rangeEnd_ = time.GetTicks(); }
  Common::FrameTicks GetRangeEnd() const override { return Common::FrameTicks(rangeEnd_); }
  Common::FrameTicks GetPlayEnd() const override { return Common::FrameTicks(PlayEnd()); }
  void SetLoopStart(Common::FrameTicks time) override { loopStart_ = time.GetTicks(); }
  Common::FrameTicks GetLoopStart() const override { return Common::FrameTicks(loopStart_); }
  std::uint32_t GetLoopCount() const override { return loopCount_; }
  void SetState(std::uint32_t state) override;
  std::uint32_t GetState() const override { return state_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool IsLoop() const override { return loop_; }
  void SetSpeed(float factor) override { speed_ = factor; }
  float GetSpeed() const override { return speed_; }
  std::uint8_t GetPriority() const override;
  void SetPriority(std::uint8_t value) override;
  void Advance(float scale) override;
  Common::FrameTicks CheckEnd(float scale) override;
  void* GetRegister() override;
  std::uint32_t GetUserWord() const override;
  void SetUserWord(std::uint32_t value) override;
  std::int32_t SelectBlockByName(std::int32_t* target, const char* name) override;
  char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t index) const override;
  std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t index) const override;
  std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const override;
  void SetActive(bool active) override;

  IScheduler* GetScheduler() const { return scheduler_; }
  ScheduleController* GetOwner() const { return owner_; }
  // Deletes the scheduler; the object is unbound.
  virtual void Unbind();

 protected:
  // Replaces (deleting the previous) and prepares the scheduler.
  void TakeScheduler(ScheduleController* owner, IScheduler* scheduler);
  // The time the play range is measured in (the action object's is local to
  // its current block) and how to set it.
  // The range end when one is set within the length, else the length.
  std::int64_t PlayEnd() const;
  virtual std::int64_t RangeTime() const;
  virtual void SetRangeTime(std::int64_t ticks);
  // Hooks of the kinds.
  // Action clips: the running mark is renewed each advance, and while
  // clips run the object does not end or loop.
  virtual void UpdateRunningMark() {}
  virtual bool ClipsRunning() const { return false; }
  virtual void OnPlayStarted() = 0;  // start notification
  virtual void OnEndReached(std::int32_t flag) = 0;
  virtual void OnLooped() {}
  virtual void StopBoundMotion() {}
  virtual void PlayBoundMotion() {}
  virtual void AfterEndCheck() {}
  std::int64_t Step() const;
  std::int64_t CutFrameLength() const;

  IScheduler* scheduler_ = nullptr;
  ScheduleController* owner_ = nullptr;
  std::uint32_t state_ = kStopped;
  bool loop_ = false;
  std::uint32_t loopCount_ = 0;
  float speed_ = 1.0f;
  std::int64_t length_ = 0;
  std::int64_t rangeEnd_ = 0;
  std::int64_t loopStart_ = 0;
};

// A motion curve: one motion in the actor's motion controller, played with
// the scheduler's priority, with per-channel keys forwarded to its layer.
class MccObject : public ScheduleObjectBase, public Common::ISceneObject::IMccObject {
 public:
  MccObject() : parameter_(nullptr) {}
  ~MccObject() override;

  // The motion player's face: the blend mode and length are kept for the
  // player that mixes the character's motions; weight and priority go to
  // the bound motion at once.
  using ScheduleObjectBase::SetPriority;
  void SetTime(Common::FrameTicks time) override { ScheduleObjectBase::SetTime(time); }
  Common::FrameTicks GetTime() const override { return ScheduleObjectBase::GetTime(); }
  Common::FrameTicks GetEndTime() const override { return GetPlayEnd(); }
  void SetPlayState(std::int32_t state) override;
  void SetAdditive(std::int32_t mode) override;
  void SetBlendLength(float length) override;
  void SetPriority(std::int32_t order) override;
  void SetWeight(float weight) override;
  std::int32_t GetAdditive() const { return additive_; }
  float GetBlendLength() const { return blendLength_; }
  float GetWeight() const { return weight_; }

  std::int32_t GetKind() const override { return kMotion; }
  void SetLoop(bool loop) override;

  void SetPriorityOffset(std::uint8_t value) { priorityOffset_ = value; }
  void ChangePriorityOffset(std::uint8_t value);
  std::uint8_t GetPriorityOffset() const { return priorityOffset_; }
  void SetAllChannelWeights(float weight);
  void PostAllKeys(std::uint8_t amount, std::int32_t value, std::uint8_t mode);
  void SetChannelWeightOf(std::int32_t channel, float weight);
  void PostKey(std::int32_t channel, std::uint8_t amount, std::int32_t value, std::uint8_t mode);
  // `defaultAmount` is the cut module's amount for an entry amount of 0.
  void PostAllKeysFromTable(std::int32_t row, std::uint8_t mode, bool force, std::uint8_t defaultAmount);
  void PostKeyFromTable(std::int32_t channel, std::int32_t row, std::uint8_t mode);
  float GetChannelWeightOf(std::int32_t channel) const;
  MccParameter* GetParameter() { return &parameter_; }
  // Per parameter: active flag of the layer actor and channel enable.
  void SetChannelMask(const bool* mask, std::int32_t count);
  bool IsMotionStarted() const;
  std::int32_t BuildMotionJointMask(const char* const* names, std::uint8_t* output) const;
  bool IsMotionPartial() const;
  char* GetMotionResourceName(char (&out)[kResourceNameSize]) const;

  // Takes the scheduler and creates its motion; false on any failure (the
  // schedule controller then deletes the object).
  bool Bind(ScheduleController* owner, IScheduler* scheduler);
  void Unbind() override;
  std::int32_t GetMotionIndex() const { return motionIndex_; }

 private:
  void OnPlayStarted() override;
  void OnEndReached(std::int32_t flag) override;
  void OnLooped() override;
  void StopBoundMotion() override;
  void PlayBoundMotion() override;
  void AfterEndCheck() override { SendPendingKeys(); }
  Common::ISceneObject::IMotionController* Motions() const;
  Common::ISceneObject::IMotionLayerController* Layer() const;
  // Parameters that have both a layer actor and a layer channel.
  std::int32_t ChannelSpan() const;
  std::int32_t ResourceIndex() const;
  void SendPendingKeys();

  MccParameter parameter_;
  std::uint8_t priorityOffset_ = 0;
  std::int32_t motionIndex_ = -1;
  std::int32_t additive_ = kBlendNormal;
  float blendLength_ = 0.0f;
  float weight_ = 1.0f;
};

// An action curve: runs action clips on the actor and reports their start,
// end and running.
class AccObject : public ScheduleObjectBase {
 public:
  ~AccObject() override = default;

  std::int32_t GetKind() const override { return kAction; }

  std::int64_t* GetLocalTime(std::int64_t* out) const;
  Actor* GetOwnerActor() const;
  const std::uint8_t* GetHeaderData() const;
  void SetListener(Common::ISceneObject::IScheduleListener* listener) { listener_ = listener; }
  void OnStart();
  void OnEnd(std::int32_t flag);
  void OnClipsRunning();
  void OnClipsStopped();

  void Bind(ScheduleController* owner, IScheduler* scheduler);
  void Unbind() override;
  bool AreClipsRunning() const { return clipsRunning_; }

 private:
  static constexpr std::uint32_t kLoopFlagOffset = 4;
  static constexpr std::uint32_t kHeaderSize = 16;
  std::int64_t RangeTime() const override;
  void SetRangeTime(std::int64_t ticks) override;
  void UpdateRunningMark() override;
  bool ClipsRunning() const override;
  void OnPlayStarted() override;
  void OnEndReached(std::int32_t flag) override { OnEnd(flag); }

  Common::ISceneObject::IScheduleListener* listener_ = nullptr;
  bool clipsRunning_ = false;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
