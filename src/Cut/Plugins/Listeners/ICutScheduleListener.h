#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Events of action and motion sub-schedules, reported to the game object
// that runs them. The action object is the action clip's action-object view
// or the motion clip's motion-curve object; the "ing" form of an event
// comes before its "ed" form.
class ICutScheduleListener {
 public:
  virtual void* OnActionStarted(IClip* clip, SceneObject* object, void* action) = 0;
  virtual void* OnActionEnded(IClip* clip, SceneObject* object, void* action) = 0;
  virtual void* OnActionHoldBegan(IClip* clip, SceneObject* object, void* action) = 0;
  virtual void* OnActionHoldEnded(IClip* clip, SceneObject* object, void* action) = 0;
  virtual void* OnActionDataTransferred(IClip* clip, SceneObject* object, void* action, void* transfer) = 0;
  virtual void OnActionStarting(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action) = 0;
  virtual void OnActionEnding(IClip* clip, SceneObject* object, SubScheduler* scheduler, void* action) = 0;
  virtual void OnActionHoldBeginning(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                                     void* action) = 0;
  virtual void OnActionHoldEnding(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                                  void* action) = 0;
  virtual void OnActionDataTransferring(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                                        void* action, void* transfer) = 0;
  // The scheduler's base position and rotation from the matrix.
  virtual void SetScheduleBase(IClip* clip, SceneObject* object, SubScheduler* scheduler,
                               const Math::Matrix& matrix) = 0;
  virtual ~ICutScheduleListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
