#pragma once

// The cut manager actor's ear on the cut it plays: the play control adds it
// to the cut, and it passes the cut's events on to the actor.

#include "Application/Scene/Cut/Control/ICutSceneHost.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"

namespace Application::Scene::Cut::CutScenePlayer {

class CutScenePlayerControl;

class CutManagerActorSchedulerListener : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
 public:
  using ICutSceneObject = YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject;

  // `control` is told when the cut goes away under it (may be null).
  CutManagerActorSchedulerListener(ICutSceneHost& host, CutScenePlayerControl* control)
      : host_(host), control_(control) {}

  void OnEndSchedule(ICutSceneObject*, std::uint32_t) override { host_.OnCutScheduleEnded(); }
  void OnFrameBegin(ICutSceneObject* cut, std::uint32_t) override;
  std::int32_t ChooseNextBlock(ICutSceneObject*, std::int32_t defaultInstance) override {
    host_.OnCutBlockChosen();
    return defaultInstance;
  }
  bool WaitAtEndOfBlock(ICutSceneObject*) override { return false; }
  void OnStoppedBeforeEnd(ICutSceneObject*, std::uint32_t) override { host_.OnCutScheduleStopped(); }
  void OnSchedulerDestroyed(ICutSceneObject* cut) override { Gone(cut); }
  void OnHandleReleased(ICutSceneObject* cut) override { Gone(cut); }

  ICutSceneHost& GetHost() const { return host_; }

 private:
  void Gone(ICutSceneObject* cut);

  ICutSceneHost& host_;
  CutScenePlayerControl* control_;
};

}  // namespace Application::Scene::Cut::CutScenePlayer
