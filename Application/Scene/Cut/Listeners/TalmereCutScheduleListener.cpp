#include "Application/Scene/Cut/Listeners/TalmereCutScheduleListener.h"

namespace Application::Scene::Cut::Listeners {

void* TalmereCutScheduleListener::OnActionStarted(IClip* clip, SceneObject* object, void* action) {
  return object != nullptr ? CutScheduleListener::OnActionStarted(clip, object, action) : nullptr;
}

void* TalmereCutScheduleListener::OnActionEnded(IClip* clip, SceneObject* object, void* action) {
  return object != nullptr ? CutScheduleListener::OnActionEnded(clip, object, action) : nullptr;
}

void* TalmereCutScheduleListener::OnActionHoldBegan(IClip* clip, SceneObject* object, void* action) {
  return object != nullptr ? CutScheduleListener::OnActionHoldBegan(clip, object, action) : nullptr;
}

void* TalmereCutScheduleListener::OnActionHoldEnded(IClip* clip, SceneObject* object, void* action) {
  return object != nullptr ? CutScheduleListener::OnActionHoldEnded(clip, object, action) : nullptr;
}

void* TalmereCutScheduleListener::OnActionDataTransferred(IClip* clip, SceneObject* object, void* action,
                                                          void* transfer) {
  return object != nullptr ? CutScheduleListener::OnActionDataTransferred(clip, object, action, transfer)
                           : nullptr;
}

}  // namespace Application::Scene::Cut::Listeners
