#pragma once

#include "src/Cut/Listeners/CutScheduleListener.h"

namespace Application::Scene::Cut::Listeners {

// The sub-schedule events as the engine reports them, answering null at
// once when the clip's actor has no scene object.
class TalmereCutScheduleListener : public YORB::Ulka::Engine::Cut::Listeners::CutScheduleListener {
 public:
  using CutScheduleListener::CutScheduleListener;
  using IClip = YORB::Ulka::Engine::Cut::Plugins::IClip;
  using SceneObject = YORB::Ulka::Engine::Cut::Plugins::SceneObject;

  void* OnActionStarted(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionEnded(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionHoldBegan(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionHoldEnded(IClip* clip, SceneObject* object, void* action) override;
  void* OnActionDataTransferred(IClip* clip, SceneObject* object, void* action, void* transfer) override;
};

}  // namespace Application::Scene::Cut::Listeners
