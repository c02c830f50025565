#pragma once

// One layout time line played by the cut player: the manipulator owns one
// cut object built from the time line's schedule data through the layout
// scheduler manager, binds the schedule's actors to the objects of the
// time-line instance's unit, starts it when the layout data asks for it,
// loops it, stops it at an end time and can follow another manipulator's
// clock. Times are in ticks (300000 per second). A set-up manipulator's cut
// object holds one reference on the schedule's node, dropped when the
// manipulator is released or destroyed (its owner reads the node first and
// releases its own).

#include <cstdint>

#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
class CutSceneObject;
}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipBase;
class Scheduler;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {

class LaySchedulerManager;
using CutObject = Engine::Cut::CutScenePlayer::CutSceneObject;
using CutPlayer = Engine::Cut::CutScenePlayer::CutScenePlayer;
using ResourceNode = Parvel::Layout::ResourceNode;

class ILaySchedulerManipulator : public Parvel::Layout::Kinds::IKindSchedulerManipulator {
 public:
  // Ticks per 1/30-second frame: the largest drift a follower keeps.
  static constexpr std::int32_t kSyncTolerance = 10000;

  virtual bool Setup(ResourceNode* node, LaySchedulerManager* manager) = 0;
  virtual void Release() = 0;
  // Plays from `start`; an `end` above 0 becomes the end time.
  virtual void Play(std::int32_t start, std::int32_t end) = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetEndTime(std::int32_t ticks) = 0;
  virtual void ClearEndTime() = 0;
  virtual void SetWaiting(bool on) = 0;
  virtual bool IsLoop() const = 0;
  virtual void SetLoop(bool on) = 0;
  virtual std::int64_t GetCurrentTime() const = 0;
  virtual void SetCurrentTime(std::int64_t ticks) = 0;
  virtual float GetSpeed() const = 0;
  virtual void SetSpeed(float factor) = 0;
  virtual std::int32_t GetBlockTime() const = 0;
  // The schedule's length: the last end time of its clips (ticks).
  virtual std::int32_t GetEndFrame() const = 0;
  virtual std::int32_t GetState() const = 0;
  virtual CutObject* GetCutSceneObject() const = 0;
  virtual Engine::Cut::Scheduler::Scheduler* GetScheduler() const = 0;
  virtual void Rebind() = 0;
  virtual void SetSyncMaster(ILaySchedulerManipulator* master) = 0;
  virtual void SetSyncSlave(ILaySchedulerManipulator* slave) = 0;
  virtual ILaySchedulerManipulator* GetSyncMaster() const = 0;
  virtual ILaySchedulerManipulator* GetSyncSlave() const = 0;
  // The clip container of the schedule: every clip the schedule built.
  virtual std::uint32_t GetClipCount() const = 0;
  virtual Engine::Cut::Scheduler::ClipBase* GetClip(std::uint32_t index) const = 0;
  // Every clip's local time := `ticks`.
  virtual void SetClipsLocalTime(std::int32_t ticks) = 0;
};

class LaySchedulerManipulator : public Parvel::LayoutMemoryObject,
                                public ILaySchedulerManipulator,
                                public Engine::Cut::Scheduler::ISchedulerListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Vfx";
  static constexpr std::uint8_t kLoopBit = 1u << 0;
  static constexpr std::uint8_t kWaitingBit = 1u << 1;
  static constexpr std::uint8_t kRestartBit = 1u << 2;

  // `player` builds and runs the cut object (the process-wide one when null).
  explicit LaySchedulerManipulator(CutPlayer* player = nullptr);
  ~LaySchedulerManipulator() override;
  LaySchedulerManipulator(const LaySchedulerManipulator&) = delete;
  LaySchedulerManipulator& operator=(const LaySchedulerManipulator&) = delete;

  virtual void SetCurrentFrame(std::int32_t frame);

  // ILaySchedulerManipulator.
  bool Setup(ResourceNode* node, LaySchedulerManager* manager) override;
  void Release() override;
  void Play(std::int32_t start, std::int32_t end) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void SetEndTime(std::int32_t ticks) override { endTime_ = ticks; }
  void ClearEndTime() override { endTime_ = -1; }
  void SetWaiting(bool on) override { SetFlag(kWaitingBit, on); }
  bool IsLoop() const override { return (flags_ & kLoopBit) != 0; }
  void SetLoop(bool on) override { SetFlag(kLoopBit, on); }
  std::int64_t GetCurrentTime() const override;
  void SetCurrentTime(std::int64_t ticks) override;
  float GetSpeed() const override;
  void SetSpeed(float factor) override;
  std::int32_t GetBlockTime() const override;
  std::int32_t GetEndFrame() const override;
  std::int32_t GetState() const override;
  CutObject* GetCutSceneObject() const override { return cut_; }
  Engine::Cut::Scheduler::Scheduler* GetScheduler() const override;
  void Rebind() override;
  void SetSyncMaster(ILaySchedulerManipulator* master) override { master_ = master; }
  void SetSyncSlave(ILaySchedulerManipulator* slave) override { slave_ = slave; }
  ILaySchedulerManipulator* GetSyncMaster() const override { return master_; }
  ILaySchedulerManipulator* GetSyncSlave() const override { return slave_; }
  std::uint32_t GetClipCount() const override;
  Engine::Cut::Scheduler::ClipBase* GetClip(std::uint32_t index) const override;
  void SetClipsLocalTime(std::int32_t ticks) override;

  // IKindSchedulerManipulator.
  void Update() override;
  void SetOwner(Parvel::Layout::ILayoutInstanceObjectProperty* owner) override;
  void OnOwnerChanged(Parvel::Layout::ILayoutManager*, Parvel::Layout::ILayoutBlock*,
                      Parvel::Layout::ILayoutInstanceObject*) override {
    Rebind();
  }
  std::int32_t GetCurrentFrame() const override;
  float GetPlaySpeed() const override { return GetSpeed(); }
  ResourceNode* GetResourceNode() const override { return node_; }

  // ISchedulerListener (of its own cut object).
  void OnEndSchedule(Engine::Cut::Scheduler::ICutSceneObject*, std::uint32_t) override {
    if (IsLoop()) flags_ |= kRestartBit;
  }
  // The player destroyed the cut object (its tear-down): it is forgotten.
  void OnHandleReleased(Engine::Cut::Scheduler::ICutSceneObject* cut) override;

  std::int32_t GetEndTime() const { return endTime_; }
  std::uint8_t GetFlags() const { return flags_; }
  Parvel::Layout::ILayoutInstanceObjectProperty* GetOwner() const { return owner_; }

 private:
  void SetFlag(std::uint8_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  CutPlayer* Player() const;
  void DropCutObject();
  // Binds the actors and starts the time line as its play mode asks.
  void BindAndStart();
  bool AreBoundObjectsReady() const;

  CutPlayer* player_;
  CutObject* cut_ = nullptr;
  ResourceNode* node_ = nullptr;
  Parvel::Layout::ILayoutInstanceObjectProperty* owner_ = nullptr;
  std::int32_t endTime_ = -1;
  ILaySchedulerManipulator* master_ = nullptr;
  ILaySchedulerManipulator* slave_ = nullptr;
  std::uint8_t flags_ = 0;
};

// The time line `memberName` of the first unit-tree instance named
// `unitTreeName` over all layouts: its scheduler manipulator; null when
// there is no such time-line member or it plays no schedule.
ILaySchedulerManipulator* GetTimeLineMemberManipulator(const char* unitTreeName, const char* memberName);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler
