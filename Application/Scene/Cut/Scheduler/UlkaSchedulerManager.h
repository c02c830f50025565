#pragma once

// The application's scheduler manager: the one place the application tells
// the cut engine which clip classes exist. For each of the three registries
// (cut scenes, motion-curve schedules, layout time lines) it installs the
// listener holder through which that registry's clips reach the listeners,
// lets the engine register its own kinds, then adds the application's kinds
// (TalmereClipKinds.inc): inserts never overwrite a name, and a kind that
// takes an engine name over erases the engine's entry first.
//
// The manager owns the listener set and the layout character listener; the
// holders and their containers only borrow them, and the engine owns the
// registries, holders and containers once installed.

#include <cstdint>

#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "Application/Scene/Cut/Scheduler/TalmereListenerTable.h"
#include "src/Fw/Services/SchedulerManager.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
class PlayerSchedulerTargets;
}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
namespace Application::Scene::Cut::Listeners {
class TalmereListenerInstances;
}
namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipListenerHolderContainer;
}
namespace Application::Scene::Actor {
class TalmereWorld;
}

namespace Application::Scene::Cut::Scheduler {

class UlkaSchedulerManager : public YORB::Ulka::Engine::Fw::Framework::Scheduler::SchedulerManager {
 public:
  static constexpr std::int32_t kFirstCapacity = 128;
  static constexpr std::int32_t kSecondCapacity = 1024;
  static constexpr const char* kCategory = "Ulka.Engine.Cut";

  // The player the cut-scene holder and kinds go to: the targets' player
  // when they are the player's targets, else the process-wide one.
  // `applicationClasses` is the application's clip class catalog (null: no
  // application class is registered, the engine's serve every name).
  UlkaSchedulerManager(Actor::TalmereWorld* world,
                       YORB::Ulka::Engine::Fw::Framework::Scheduler::ISchedulerTargets* targets,
                       YORB::Ulka::Engine::Fw::Framework::Scheduler::ICutClassCatalog* catalog,
                       YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* applicationClasses = nullptr);
  ~UlkaSchedulerManager() override;

  bool RegisterCutSceneKinds() override;
  bool RegisterScheduleKinds(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world,
                             std::intptr_t worldParameter) override;
  bool RegisterLayoutKinds() override;

  Actor::TalmereWorld* GetWorld() const { return world_; }
  Listeners::TalmereListenerInstances* GetListenerInstances() const { return listeners_; }
  YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* GetLayoutCharacterListener() const {
    return layoutCharacter_;
  }
  // What the last registration of each registry put in (names served by
  // an application class, lines whose class is not built).
  RegistrationCount GetRegistrationCount(ClipRegistry registry) const {
    return counts_[static_cast<std::size_t>(registry)];
  }

 protected:
  // The application's own listeners (camera, light environment, light,
  // post effect, schedule, character, resource) of the owned set.
  virtual ListenerSet GetApplicationListeners() const;
  // A new, empty holder of the application's holder class.
  virtual YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder* NewHolder() const;

 private:
  YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerSchedulerTargets* GetPlayerTargets() const;
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer* GetPlayer() const;
  // A container (allocated under the category) whose default holder is
  // filled for the registry; the holder is released when no container
  // could take it.
  YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer* MakeHolderContainer(
      ClipRegistry registry, const char* category) const;

  Actor::TalmereWorld* world_;
  YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* applicationClasses_;
  Listeners::TalmereListenerInstances* listeners_ = nullptr;
  YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* layoutCharacter_ = nullptr;
  RegistrationCount counts_[3] = {};
};

}  // namespace Application::Scene::Cut::Scheduler
