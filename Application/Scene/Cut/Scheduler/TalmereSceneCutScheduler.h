#pragma once

// The application's cut scheduler on the scene thread: the framework's hold
// on the process-wide cut scene player, the scheduler manager that fills the
// player's registries through the player's targets, the application's proxy
// actor kind and the inquiry actor. Owned by the application object; handed
// to the scene thread before it starts.

#include <memory>

#include "Application/Scene/ISceneCutScheduler.h"
#include "src/Cut/CutScenePlayer/CutSceneService.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"

namespace Application::Scene::Cut::Scheduler {

class CTalmereInquiryGameActor;
class UlkaSchedulerManager;

class TalmereSceneCutScheduler : public ISceneCutScheduler {
 public:
  TalmereSceneCutScheduler();
  ~TalmereSceneCutScheduler() override;
  TalmereSceneCutScheduler(const TalmereSceneCutScheduler&) = delete;
  TalmereSceneCutScheduler& operator=(const TalmereSceneCutScheduler&) = delete;

  // The application's own clip classes live in a module above this one: it
  // hands in the function that puts them into the player's clip factory,
  // which runs with the actor set-up (after the engine's registration).
  using ClipRegistrar = void (*)(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& clips);
  void SetClipRegistrar(ClipRegistrar registrar) { clipRegistrar_ = registrar; }
  // The application's clip class catalog the scheduler manager registers
  // the application's kinds from (set before Initialize; null: none).
  void SetClipClasses(YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* classes) {
    clipClasses_ = classes;
  }

  YORB::Ulka::Engine::Fw::Framework::ICutSceneService* GetCutSceneService() override { return &service_; }
  void Initialize(YORB::Ulka::Engine::Fw::Framework::Framework& framework) override;
  void SetUpActors(YORB::Ulka::Engine::Fw::Framework::Framework& framework) override;
  void Finalize() override;

  UlkaSchedulerManager* GetSchedulerManager() const { return manager_; }
  CTalmereInquiryGameActor* GetInquiryActor() const { return inquiry_; }
  // The schedulers of the actors' own motion- and action-curve schedules,
  // installed as the schedule system's factory from Initialize to Finalize.
  YORB::Ulka::Engine::Cut::Plugins::CurveSchedulerFactory* GetCurveSchedules() const {
    return curveSchedules_.get();
  }
  // Whether the scheduler manager's registration succeeded.
  bool IsRegistered() const { return registered_; }

 private:
  // After the registration: the schedule kinds into the factory's own
  // factories, the factory into the schedule system, the curve node
  // factories into the resource graph.
  void InstallCurveSchedules(YORB::Ulka::Engine::Fw::Framework::Framework& framework);
  // Before the listener holders and listeners go: the schedules made end
  // their clips and the schedule system forgets the factory.
  void UninstallCurveSchedules();

  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneService service_;
  YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerSchedulerTargets targets_;
  UlkaSchedulerManager* manager_ = nullptr;
  CTalmereInquiryGameActor* inquiry_ = nullptr;
  bool registered_ = false;
  ClipRegistrar clipRegistrar_ = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::CutClassCatalog* clipClasses_ = nullptr;
  std::unique_ptr<YORB::Ulka::Engine::Cut::Plugins::CurveSchedulerFactory> curveSchedules_;
};

}  // namespace Application::Scene::Cut::Scheduler
