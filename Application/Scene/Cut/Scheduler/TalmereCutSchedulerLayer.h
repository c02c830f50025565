#pragma once

// The application's cut-scheduler layer: its process-wide start-up, run by
// the scene thread right after the scheduler manager registered the kinds,
// and its finalisation after the manager is gone. The layer keeps only whether it is
// up; the clip families that need process-wide state hang off these two
// calls when they come.

namespace Application::Scene::Cut::Scheduler {

class TalmereCutSchedulerLayer {
 public:
  // Idempotent: a second start-up while up changes nothing.
  static void Initialize();
  static void Finalize();
  static bool IsInitialized();
};

}  // namespace Application::Scene::Cut::Scheduler
