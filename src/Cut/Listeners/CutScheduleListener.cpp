#include "src/Cut/Listeners/CutScheduleListener.h"

#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
using Fw::SceneObject::Controllers::ScheduleController;
using ScheduleObject = ::YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject;

ScheduleController* ControllerOf(SceneObject* object) {
  return object != nullptr ? object->GetScheduleController() : nullptr;
}
// The clips hand over their schedule-object view as the action object.
ScheduleObject* ObjectOf(void* action) {
  return static_cast<ScheduleObject*>(action);
}
}  // namespace

void* CutScheduleListener::OnActionStarted(IClip*, SceneObject* object, void* action) {
  ScheduleController* controller = ControllerOf(object);
  if (controller == nullptr) return nullptr;
  controller->NotifyStart(ObjectOf(action));
  return controller;
}

void* CutScheduleListener::OnActionEnded(IClip*, SceneObject* object, void* action) {
  ScheduleController* controller = ControllerOf(object);
  if (controller == nullptr) return nullptr;
  controller->NotifyEnd(ObjectOf(action), kEndValue);
  return controller;
}

void* CutScheduleListener::OnActionHoldBegan(IClip*, SceneObject* object, void* action) {
  // While the action holds its clips stand still.
  ScheduleController* controller = ControllerOf(object);
  if (controller == nullptr) return nullptr;
  controller->NotifyClipsStopped(ObjectOf(action));
  return controller;
}

void* CutScheduleListener::OnActionHoldEnded(IClip*, SceneObject* object, void* action) {
  ScheduleController* controller = ControllerOf(object);
  if (controller == nullptr) return nullptr;
  controller->NotifyClipsRunning(ObjectOf(action));
  return controller;
}

void* CutScheduleListener::OnActionDataTransferred(IClip*, SceneObject* object, void* action, void*) {
  // The controller's listeners take a 32-bit event value: the transfer
  // object itself does not reach them.
  ScheduleController* controller = ControllerOf(object);
  if (controller == nullptr) return nullptr;
  controller->NotifyEvent(ObjectOf(action), kDataTransferEvent);
  return controller;
}

void CutScheduleListener::Tell(SubScheduler* scheduler, IScheduleObjectEvents::Event event, void* action,
                               void* transfer) {
  void* owner = scheduler != nullptr ? scheduler->GetOwnerObject() : nullptr;
  if (owner != nullptr && events_ != nullptr) events_->Notify(owner, event, action, transfer);
}

void CutScheduleListener::OnActionStarting(IClip*, SceneObject*, SubScheduler* scheduler, void* action) {
  Tell(scheduler, IScheduleObjectEvents::Event::kStarting, action, nullptr);
}

void CutScheduleListener::OnActionEnding(IClip*, SceneObject*, SubScheduler* scheduler, void* action) {
  Tell(scheduler, IScheduleObjectEvents::Event::kEnding, action, nullptr);
}

void CutScheduleListener::OnActionHoldBeginning(IClip*, SceneObject*, SubScheduler* scheduler, void* action) {
  Tell(scheduler, IScheduleObjectEvents::Event::kHoldBeginning, action, nullptr);
}

void CutScheduleListener::OnActionHoldEnding(IClip*, SceneObject*, SubScheduler* scheduler, void* action) {
  Tell(scheduler, IScheduleObjectEvents::Event::kHoldEnding, action, nullptr);
}

void CutScheduleListener::OnActionDataTransferring(IClip*, SceneObject*, SubScheduler* scheduler,
                                                   void* action, void* transfer) {
  Tell(scheduler, IScheduleObjectEvents::Event::kDataTransferring, action, transfer);
}

void CutScheduleListener::SetScheduleBase(IClip*, SceneObject*, SubScheduler* scheduler,
                                          const Math::Matrix& matrix) {
  if (scheduler == nullptr) return;
  scheduler->SetRootPosition({matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 1.0f});
  Math::Vector angles{};
  matrix.GetRotation(angles);
  scheduler->SetRootRotation({angles.x, angles.y, angles.z, 1.0f});
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
