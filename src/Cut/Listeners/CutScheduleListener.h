#pragma once

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::SubScheduler;

// The engine's schedule listener. The "ed" events go to the schedule
// controller of the object's scene object (the action object is the clip's
// schedule-object view); the "ing" events go to the schedule object the
// framework set as the sub-scheduler's owner, through IScheduleObjectEvents.
class CutScheduleListener : public Plugins::ICutScheduleListener, public Common::CutSceneMemoryObject {
 public:
  // The end value of OnActionEnded and the event value of a data transfer.
  static constexpr std::int32_t kEndValue = 0;
  static constexpr std::int32_t kDataTransferEvent = 0;

  explicit CutScheduleListener(IScheduleObjectEvents* events = nullptr) : events_(events) {}
  void SetServices(IScheduleObjectEvents* events) { events_ = events; }

  // Each answers the schedule controller that heard the event, null without one.
  void* OnActionStarted(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionEnded(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionHoldBegan(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionHoldEnded(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionDataTransferred(IClip* clip, SceneObject* object, void* action, void* transfer) override;
  void OnActionStarting(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action) override;
  void OnActionEnding(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action) override;
  void OnActionHoldBeginning(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                             void* action) override;
  void OnActionHoldEnding(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action) override;
  void OnActionDataTransferring(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action,
                                void* transfer) override;
  void SetScheduleBase(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                       const Math::Matrix& matrix) override;

 private:
  void Tell(SubScheduler* scheduler, IScheduleObjectEvents::Event event, void* action, void* transfer);

  IScheduleObjectEvents* events_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
