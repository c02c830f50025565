#pragma once

// Hands a schedule's parameter record on to the schedules it starts. A
// schedule an actor plays may carry a parameter record (the effect and
// target parameters of an action) in its registers; a sub-schedule started
// by one of its clips, or a schedule its actor's schedule controller starts
// from it, must see the same record. The move register listens on the cuts
// it creates (a sub-schedule inherits its parent's listeners) and on its
// owner's schedule controller, and on each "started from" event stores the
// starting schedule's record into the new schedule's registers. The record
// is shared, not copied: it stays owned by whoever made it and must outlive
// every schedule that refers to it. Scene thread only.
//
// The record's place in the registers is a policy (`RecordSlot`): a class
// with static `void* Get(const ScheduleRegister&)` and
// `void Set(ScheduleRegister&, void*)`.

#include <cstdint>

#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class CutDataResourceNode;
}

namespace Application::Scene::Cut::Register {

using SceneGraph = YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph;

// Provisional: what the move register needs of its owner actor until the
// actor's cut-scene manager and the effect-schedule resource finder exist:
// its schedule controller, and the creation and release of a cut through its
// cut-scene manager with a reference resource that finds resources through
// the given scene graph.
class IMoveRegisterOwner {
 public:
  virtual ~IMoveRegisterOwner() = default;
  // Null when the actor has none.
  virtual YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* GetScheduleController() = 0;
  virtual YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* CreateCut(
      YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data, SceneGraph* sceneGraph) = 0;
  virtual void ReleaseCut(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* handle) = 0;
};

// The copy: when the source registers hold a record, the destination gets
// the same record; otherwise nothing changes.
template <class RecordSlot>
void HandOverRecord(const YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister* source,
                    YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister* destination) {
  if (source == nullptr || destination == nullptr) return;
  if (void* record = RecordSlot::Get(*source)) RecordSlot::Set(*destination, record);
}

// Listens on the register's cuts: only the sub-schedule start does anything.
template <class RecordSlot>
class TalmereMoveRegisterListener : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
 public:
  // (the new sub-schedule's handle, the transfer that answers the starting schedule's registers)
  void OnValues(std::intptr_t first, std::intptr_t second) override {
    auto* handle = dynamic_cast<YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject*>(
        reinterpret_cast<YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*>(first));
    const auto* transfer =
        reinterpret_cast<const YORB::Ulka::Engine::Cut::Scheduler::IScheduleDataTransfer*>(second);
    if (handle == nullptr || transfer == nullptr || handle->GetScheduler() == nullptr) return;
    HandOverRecord<RecordSlot>(transfer->GetRegisters(), &handle->GetScheduler()->GetRegisters());
  }
};

// Listens on the owner's schedule controller. The controller has no
// "started from another" notification yet; it is to call
// OnScheduleStartedFrom with the new schedule's registers and the transfer.
template <class RecordSlot>
class TalmereMoveRegisterScheduleControllerListener
    : public YORB::Ulka::Engine::Common::ISceneObject::IScheduleListener {
 public:
  void OnStart(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*) override {}
  void OnEnd(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*, std::int32_t) override {}
  void OnClipsRunning(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*) override {}
  void OnClipsStopped(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*) override {}
  void OnEvent(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*, std::int32_t) override {}
  void OnScheduleStartedFrom(YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister* destination,
                             const YORB::Ulka::Engine::Cut::Scheduler::IScheduleDataTransfer* transfer) {
    if (transfer != nullptr) HandOverRecord<RecordSlot>(transfer->GetRegisters(), destination);
  }
};

template <class CutListener, class ControllerListener>
class TalmereMoveRegister {
 public:
  // Registers the controller listener on the owner's schedule controller.
  TalmereMoveRegister(SceneGraph* sceneGraph, IMoveRegisterOwner* owner)
      : sceneGraph_(sceneGraph), owner_(owner) {
    if (YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* controller = Controller())
      controller->AddObjectListener(&controllerListener_);
  }
  virtual ~TalmereMoveRegister() {
    if (YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* controller = Controller())
      controller->RemoveObjectListener(&controllerListener_);
  }
  TalmereMoveRegister(const TalmereMoveRegister&) = delete;
  TalmereMoveRegister& operator=(const TalmereMoveRegister&) = delete;

  // A cut made through the owner, listened to by this register (null when
  // it could not be made).
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* CreateCut(
      YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* data) {
    if (owner_ == nullptr) return nullptr;
    YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* handle = owner_->CreateCut(data, sceneGraph_);
    if (handle != nullptr) handle->AddListener(&cutListener_);
    return handle;
  }
  // Stops listening, then releases the cut through the owner.
  void ReleaseCut(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* handle) {
    if (handle == nullptr) return;
    handle->RemoveListener(&cutListener_);
    if (owner_ != nullptr) owner_->ReleaseCut(handle);
  }

  CutListener& GetCutListener() { return cutListener_; }
  ControllerListener& GetControllerListener() { return controllerListener_; }
  SceneGraph* GetSceneGraph() const { return sceneGraph_; }

 private:
  YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* Controller() const {
    return owner_ != nullptr ? owner_->GetScheduleController() : nullptr;
  }

  SceneGraph* sceneGraph_;
  IMoveRegisterOwner* owner_;
  CutListener cutListener_;
  ControllerListener controllerListener_;
};

}  // namespace Application::Scene::Cut::Register
