#pragma once

#include <cstdint>
#include <vector>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Fw/Base/CutSchedulerSeam.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class CurveSchedulerFactory;
class MccScheduler;
class SubScheduleBase;

// An actor's own motion-curve or action-curve schedule as the framework's
// schedule objects drive it: one cut sub-schedule (an MccScheduler or an
// AccScheduler, owned) behind the framework's scheduler face.
//
// Time: the object's clock is its own, moved on by rate x cut frame length
// at each frame update, as the schedule objects count; the cut schedule's
// timer runs the clips one step behind it (its first update starts the
// block instead of stepping), so a clip at tick t runs in the update that
// moves the clock past t. Setting the time seeks the cut schedule there.
//
// Cut actors: slot 0 is the schedule's first actor (the record header),
// slots 1..n its layer actors; the record bytes are read from the actor at
// each call (the data may move). A slot's active flag goes to its layer
// actor at the next update; the layer keys the schedule's clips set on its
// layer actors are handed over as the slots' pending keys after each update.
class CurveScheduler final : public Fw::SceneObject::Controllers::IScheduler,
                             public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";

  // Takes `scheduler`; the factory is told when this one goes (may be null).
  CurveScheduler(SubScheduleBase* scheduler, CurveSchedulerFactory* factory, Fw::SceneObject::Actor* owner);
  ~CurveScheduler() override;
  CurveScheduler(const CurveScheduler&) = delete;
  CurveScheduler& operator=(const CurveScheduler&) = delete;

  // IClipSource: the action or motion schedule each clip of the class names
  // (action and motion clips; other classes name none).
  void GetClipResources(const char* className,
                        std::vector<Fw::SceneObject::Controllers::ClipResourceRef>& out) override;

  // IScheduler.
  void Prepare() override;
  void SetOwnerObject(::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object) override;
  void SetActorHost(void* host) override;
  std::int64_t GetTime() const override { return time_; }
  void SetTime(std::int64_t ticks) override;
  void SetState(std::int32_t state) override;
  void SetActive(bool active) override;
  std::uint8_t GetPriority() const override;
  void SetPriority(std::uint8_t priority) override;
  void SetRate(float rate) override;
  float GetRate() const override { return rate_; }
  void Update() override;
  std::int64_t GetCutFrameLength() const override;
  std::int32_t GetRunningActionClipCount() const override;
  std::int64_t GetFirstBlockLength() const override;
  std::int64_t GetCurrentBlockStart() const override;
  std::int32_t FindBlock(const char* name) const override;
  void* GetRegister() override;
  std::uint32_t GetUserWord() const override;
  void SetUserWord(std::uint32_t value) override;
  bool GetResourceName(std::int32_t index, char (&out)[kResourceNameSize]) const override;
  std::uint32_t GetResourceId(std::int32_t index) const override;
  Dw::SceneGraph::Resource::ResourceNode* GetResource(std::int32_t index) const override;
  const Fw::SceneObject::Controllers::CutResourceUid& GetResourceIdentity() const override {
    return identity_;
  }
  std::int32_t GetActorCount() const override;
  Fw::SceneObject::Controllers::CutActorSlot* GetActor(std::int32_t index) override;
  void MarkLooped() override;
  bool GetKeyTableEntry(std::int32_t parameter, std::int32_t row,
                        Fw::SceneObject::Controllers::KeyTableEntry& out) const override;

  // The factory that made this one goes while it lives: the running clips
  // are ended now (their listeners still exist) and later updates run none.
  void Retire();
  bool IsRetired() const { return retired_; }
  SubScheduleBase* GetCutScheduler() const { return scheduler_; }
  // Null for an action-curve schedule.
  MccScheduler* GetMotionScheduler() const;
  // The engine actor the schedule's first actor stands for.
  Fw::SceneObject::Actor* GetActorHost() const { return host_.GetSceneObject(); }

 private:
  // Whether the resource table has entry `index`.
  bool HasResource(std::int32_t index) const;
  // A motion curve drives the motion its object made in the owner's motion
  // controller (so its clips reach the motion's layers); once it exists.
  void AdoptObjectMotion();
  void PushActiveFlags();
  void CollectLayerKeys();

  SubScheduleBase* scheduler_;
  CurveSchedulerFactory* factory_;
  Scheduler::VirtualActor host_;
  ::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object_ = nullptr;
  std::vector<Fw::SceneObject::Controllers::CutActorSlot> slots_;
  Fw::SceneObject::Controllers::CutResourceUid identity_;
  std::int64_t time_ = 0;
  float rate_ = 1.0f;
  bool retired_ = false;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
