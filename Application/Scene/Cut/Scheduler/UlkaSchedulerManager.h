#pragma once

// The application's scheduler manager: the engine's registration of the cut
// kinds, and the listener holder through which the clips of cut scenes reach
// the application's listeners. The manager owns the listener set; the
// holders and the player's holder container only borrow it.
//
// The application's own clip classes (the Talmere clips and the ten engine
// names they take over) are registered here once they exist; until then the
// engine's classes serve those names.

#include <cstdint>

#include "src/Fw/Services/SchedulerManager.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
}
namespace YORB::Ulka::Engine::Cut::Listeners {
class ListenerInstances;
}
namespace Application::Scene::Actor {
class TalmereWorld;
}

namespace Application::Scene::Cut::Scheduler {

namespace FwScheduler = YORB::Ulka::Engine::Fw::Framework::Scheduler;

class UlkaSchedulerManager : public FwScheduler::SchedulerManager {
 public:
  static constexpr std::int32_t kFirstCapacity = 128;
  static constexpr std::int32_t kSecondCapacity = 1024;
  static constexpr const char* kCategory = "Ulka.Engine.Cut";

  // The player the cut-scene holder goes to: the targets' player when they
  // are the player's targets, else the process-wide one.
  UlkaSchedulerManager(Actor::TalmereWorld* world, FwScheduler::ISchedulerTargets* targets,
                       FwScheduler::ICutClassCatalog* catalog);
  ~UlkaSchedulerManager() override;

  bool RegisterCutSceneKinds() override;

  Actor::TalmereWorld* GetWorld() const { return world_; }
  YORB::Ulka::Engine::Cut::Listeners::ListenerInstances* GetListenerInstances() const { return listeners_; }

 private:
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer* GetPlayer() const;

  Actor::TalmereWorld* world_;
  YORB::Ulka::Engine::Cut::Listeners::ListenerInstances* listeners_ = nullptr;
};

}  // namespace Application::Scene::Cut::Scheduler
