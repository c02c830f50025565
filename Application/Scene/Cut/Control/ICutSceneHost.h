#pragma once

// What the play control needs of the actor it plays cuts for: the actor's
// cut-scene manager, and where the events of the playing cut go. The cut
// manager actor implements it.

#include <cstdint>

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutSceneObject;
}

namespace Application::Scene::Cut::Scheduler {
class CutSceneManager;
}

namespace Application::Scene::Cut::CutScenePlayer {

class ICutSceneHost {
 public:
  virtual ~ICutSceneHost() = default;
  virtual Scheduler::CutSceneManager* GetCutSceneManager() = 0;
  // The cut reached its end (or was stopped: both come for a stop).
  virtual void OnCutScheduleEnded() = 0;
  // The cut was stopped before its end.
  virtual void OnCutScheduleStopped() = 0;
  // The cut is choosing its next block.
  virtual void OnCutBlockChosen() = 0;
  // Before each frame of the cut.
  virtual void OnCutFrame(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut) = 0;
};

}  // namespace Application::Scene::Cut::CutScenePlayer
