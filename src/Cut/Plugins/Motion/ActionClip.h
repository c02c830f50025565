#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class IScheduleDataTransfer;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

struct ACTION_CLIP_DATA {
  std::uint8_t bytes[40];
};

// The record fields that action and motion clips share (offsets from the
// record start).
struct SubClipFields {
  static constexpr std::size_t kResourceIndex = 16;
  static constexpr std::size_t kFlags = 20;
  static constexpr std::size_t kLoopBase = 21;
  static constexpr std::size_t kLoopExtra = 22;
  static constexpr std::size_t kEndTime = 24;
  static constexpr std::size_t kStartOffset = 28;
  static constexpr std::size_t kLength = 32;
  static constexpr std::size_t kSpeed = 36;
  static constexpr std::uint8_t kFindForClip = 1u << 3;
  static constexpr std::uint8_t kOnePass = 1u << 6;
  static constexpr std::uint8_t kRewind = 1u << 7;
  static constexpr float kSpeedUnit = 100.0f;
};

// The action clip's state as its object view reports it.
enum class ActionState : std::int32_t { kIdle = 0, kRunning = 1, kStopRequested = 3 };

// What the object view of a sub-schedule asks of the clip that runs it.
class ISubScheduleOwner {
 public:
  virtual ~ISubScheduleOwner() = default;
  virtual Cut::Scheduler::Scheduler* OwnedSchedule() const = 0;
  virtual std::int32_t ObjectKind() const = 0;
  virtual std::int64_t ObjectLength() const = 0;
  virtual std::int32_t ObjectLoopsDone() const = 0;
  // A stop request: the clip finishes.
  virtual void RequestObjectStop() = 0;
  virtual std::int32_t ObjectState() const = 0;
  virtual bool ObjectLoops() const = 0;
  virtual float ObjectSpeed() const = 0;
  virtual std::int32_t ObjectResourceIndex() const = 0;
  virtual IScheduleActor* ObjectActor() const = 0;
};

// The object view of a running action or motion that the game side
// receives through the schedule listener: the schedule-object operations,
// answered from the clip and its sub-schedule.
class ScheduleObjectView : public ::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject {
 public:
  // The stop request of SetState.
  static constexpr std::uint32_t kStopRequest = 3;

  explicit ScheduleObjectView(ISubScheduleOwner* owner) : owner_(owner) {}

  bool QueryFlag() const override { return true; }
  std::int32_t GetKind() const override { return owner_->ObjectKind(); }
  void SetTime(Engine::Common::FrameTicks) override {}
  Engine::Common::FrameTicks GetTime() const override;
  Engine::Common::FrameTicks GetLength() const override;
  void SetRangeEnd(Engine::Common::FrameTicks) override {}
  Engine::Common::FrameTicks GetRangeEnd() const override { return {}; }
  Engine::Common::FrameTicks GetPlayEnd() const override { return {}; }
  void SetLoopStart(Engine::Common::FrameTicks) override {}
  Engine::Common::FrameTicks GetLoopStart() const override { return {}; }
  std::uint32_t GetLoopCount() const override;
  void SetState(std::uint32_t state) override;
  std::uint32_t GetState() const override;
  void SetLoop(bool) override {}
  bool IsLoop() const override { return owner_->ObjectLoops(); }
  void SetSpeed(float) override {}
  float GetSpeed() const override { return owner_->ObjectSpeed(); }
  std::uint8_t GetPriority() const override;
  void SetPriority(std::uint8_t value) override;
  void Advance(float) override {}
  Engine::Common::FrameTicks CheckEnd(float) override { return {}; }
  void* GetRegister() override;
  std::uint32_t GetUserWord() const override;
  void SetUserWord(std::uint32_t value) override;
  std::int32_t SelectBlockByName(std::int32_t* target, const char* name) override;
  char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t index) const override;
  std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t index) const override;
  std::int32_t QueryIndex() const override { return owner_->ObjectResourceIndex(); }
  std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const override;
  void SetActive(bool active) override;

 protected:
  Cut::Scheduler::Scheduler* Sub() const { return owner_->OwnedSchedule(); }
  ISubScheduleOwner* owner_;
};

// The action's view adds its block time and its bound actor.
class ActionObject : public ScheduleObjectView {
 public:
  using ScheduleObjectView::ScheduleObjectView;
  // The action schedule's time since its block start.
  virtual Engine::Common::FrameTicks GetBlockTime() const;
  virtual Scheduler::SceneObject* GetBoundSceneObject() const;
  virtual IScheduleActor* GetBoundActor() const { return owner_->ObjectActor(); }
};

// Plays an action (an action-curve schedule) on the clip's actor: builds
// the schedule on entry, steps it every frame with the loop and speed rules
// of its record and tells the schedule listener of start, end, holds and the
// data handed over.
class ActionClip : public Cut::Scheduler::BaseClipImpl<ACTION_CLIP_DATA>, private ISubScheduleOwner {
 public:
  static constexpr std::int32_t kAction =
      ::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject::kAction;

  ActionClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type);
  ~ActionClip() override;

  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
  void OnExit(const Cut::Scheduler::ClipParameter& p) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
  std::int32_t GetEndFrame() const override;
  bool HasSubScheduler() const override { return true; }
  Cut::Scheduler::Scheduler* GetSubScheduler() const override { return sub_; }
  bool NeedsClipsEnabled() const override { return false; }
  bool UsesResource(const std::uint8_t* resourceId) const override;

  // The name field (offset 8) of the action schedule's first actor; null
  // without one.
  virtual const char* GetActionActorName() const;
  virtual std::intptr_t NotifyActionStart();
  virtual std::intptr_t NotifyActionEnd();
  virtual std::intptr_t NotifyActionHoldBegin();
  virtual std::intptr_t NotifyActionHoldEnd();
  virtual std::intptr_t NotifyDataTransfer(Cut::Scheduler::IScheduleDataTransfer& transfer);

  ActionObject* GetActionObject() { return &object_; }
  bool IsStarted() const { return started_; }
  std::int32_t GetLoopCount() const { return loopCount_; }
  std::int32_t GetLoopsDone() const { return loopsDone_; }
  ActionState GetActionState() const { return static_cast<ActionState>(actionState_); }
  void SetActionState(ActionState state) { actionState_ = static_cast<std::int32_t>(state); }
  float GetSpeed() const { return speed_; }
  std::int32_t GetActionLength() const { return actionLength_; }
  std::uint8_t GetFlags() const { return data_[SubClipFields::kFlags]; }
  std::int32_t GetResourceIndex() const {
    return Cut::Scheduler::CutData::I32(data_ + SubClipFields::kResourceIndex);
  }
  // The actor the action plays on (the first actor's action object).
  IScheduleActor* GetBoundActor() const;

 protected:
  // Tells the schedule listener once when the action's schedule starts or
  // stops holding its timeline.
  void CheckHoldEdges();

 private:
  Cut::Scheduler::Scheduler* OwnedSchedule() const override { return sub_; }
  std::int32_t ObjectKind() const override { return kAction; }
  std::int64_t ObjectLength() const override { return actionLength_; }
  std::int32_t ObjectLoopsDone() const override { return loopsDone_; }
  void RequestObjectStop() override;
  std::int32_t ObjectState() const override { return actionState_; }
  bool ObjectLoops() const override { return (GetFlags() & SubClipFields::kRewind) != 0; }
  float ObjectSpeed() const override { return speed_; }
  std::int32_t ObjectResourceIndex() const override { return GetResourceIndex(); }
  IScheduleActor* ObjectActor() const override { return GetBoundActor(); }

  // Calls `notify` and then `request` of the schedule listener.
  template <class Notify, class Request>
  std::intptr_t Tell(Notify notify, Request request);

  ActionObject object_;
  Cut::Scheduler::Scheduler* sub_ = nullptr;
  bool started_ = false;
  std::int32_t loopCount_ = 0;
  std::int32_t actionState_ = 0;
  std::int32_t loopsDone_ = 0;
  float speed_ = 1.0f;
  bool wasHeld_ = false;
  std::int32_t actionLength_ = 0;
};

// Helpers shared by the clips that start sub-schedules.
namespace SubSchedule {
// The resource node of table entry `index` as the resource listener finds
// it for `actor`; null when there is no listener, entry or node.
Cut::Scheduler::CutDataResourceNode* FindNode(Cut::Scheduler::ClipBase* clip, IScheduleActor* actor,
                                              Cut::Scheduler::Scheduler* parent, std::int32_t index,
                                              bool forClip);
// Parent rate x speed.
float RateOf(const Cut::Scheduler::Scheduler* parent, float speed);
// Loops of a record: -1 endless, else base + 0..extra.
std::int32_t ChooseLoops(std::int8_t base, std::int8_t extra);
}  // namespace SubSchedule

}  // namespace YORB::Ulka::Engine::Cut::Plugins
