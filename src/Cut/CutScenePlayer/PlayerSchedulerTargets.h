#pragma once

// The cut scene player as the framework's scheduler manager fills it. The
// manager registers creators of the framework's form by name; the player
// builds cuts with creators of the scheduler's form. This object holds the
// framework's registries for the player (and, while no schedule controller
// or layout system keeps them, for the motion-curve schedules and the layout
// scheduler), and turns the player's registries into the player's own
// factories through the cut class catalog: creator for creator, names whose
// creator the catalog did not make left out.
//
// The turn-over happens when the manager moves on from the cut-scene kinds
// to the schedule kinds (so an application manager that adds or replaces
// kinds after the engine's registration is seen whole), and again whenever
// ApplyPlayerKinds is called. Scene thread only.

#include <cstddef>
#include <memory>

#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/FrameworkKinds.h"
#include "src/Fw/Services/SchedulerManager.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {

class CutScenePlayer;

class PlayerSchedulerTargets : public Fw::Framework::Scheduler::ISchedulerTargets {
 public:
  using ActorKindRegistry = Fw::Framework::Scheduler::ActorKindRegistry;
  using ClipKindRegistry = Fw::Framework::Scheduler::ClipKindRegistry;

  // A null player means the process-wide one (looked up at each use).
  PlayerSchedulerTargets(CutScenePlayer* player, const Scheduler::CutClassCatalog& catalog)
      : player_(player), catalog_(catalog) {}
  ~PlayerSchedulerTargets() override;
  PlayerSchedulerTargets(const PlayerSchedulerTargets&) = delete;
  PlayerSchedulerTargets& operator=(const PlayerSchedulerTargets&) = delete;

  // ISchedulerTargets.
  void ClearDeferredWork() override;
  ActorKindRegistry* GetPlayerActorFactory() override { return &playerActors_; }
  ClipKindRegistry* GetPlayerClipFactory() override { return &playerClips_; }
  void FinalizePlayer() override;
  void SetUpScheduleShared(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter) override;
  ActorKindRegistry* GetScheduleActorFactory() override { return scheduleActors_.get(); }
  ClipKindRegistry* GetScheduleClipFactory() override { return scheduleClips_.get(); }
  void ReleaseScheduleShared() override;
  void SetLayoutActorFactory(ActorKindRegistry* registry) override { layoutActors_.reset(registry); }
  void SetLayoutClipFactory(ClipKindRegistry* registry) override { layoutClips_.reset(registry); }
  void SetUpLayoutScheduler() override {}
  void SetUpLayoutSchedulerClips() override {}

  // Puts the player registries' kinds into the player's factories; the
  // number of names put (actors and clips together). 0 without a player.
  std::size_t ApplyPlayerKinds();

  CutScenePlayer* GetPlayer() const;
  Fw::SceneObject::IWorld* GetScheduleWorld() const { return scheduleWorld_; }
  std::intptr_t GetScheduleWorldParameter() const { return scheduleWorldParameter_; }
  ActorKindRegistry* GetLayoutActorFactory() const { return layoutActors_.get(); }
  ClipKindRegistry* GetLayoutClipFactory() const { return layoutClips_.get(); }

  // The listener-holder containers of the motion-curve schedules and of the
  // layout scheduler, held here like their registries. Installing one
  // deletes the one held before; the schedule container goes with the
  // schedule registries (ReleaseScheduleShared), the layout container when
  // the player is finalised.
  void SetScheduleHolderContainer(Scheduler::ClipListenerHolderContainer* holders) {
    if (holders != scheduleHolders_.get()) scheduleHolders_.reset(holders);
  }
  Scheduler::ClipListenerHolderContainer* GetScheduleHolderContainer() const {
    return scheduleHolders_.get();
  }
  void SetLayoutHolderContainer(Scheduler::ClipListenerHolderContainer* holders) {
    if (holders != layoutHolders_.get()) layoutHolders_.reset(holders);
  }
  Scheduler::ClipListenerHolderContainer* GetLayoutHolderContainer() const { return layoutHolders_.get(); }

 private:
  CutScenePlayer* player_;
  const Scheduler::CutClassCatalog& catalog_;
  ActorKindRegistry playerActors_;
  ClipKindRegistry playerClips_;
  std::unique_ptr<ActorKindRegistry> scheduleActors_;
  std::unique_ptr<ClipKindRegistry> scheduleClips_;
  std::unique_ptr<ActorKindRegistry> layoutActors_;
  std::unique_ptr<ClipKindRegistry> layoutClips_;
  std::unique_ptr<Scheduler::ClipListenerHolderContainer> scheduleHolders_;
  std::unique_ptr<Scheduler::ClipListenerHolderContainer> layoutHolders_;
  Fw::SceneObject::IWorld* scheduleWorld_ = nullptr;
  std::intptr_t scheduleWorldParameter_ = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::CutScenePlayer
