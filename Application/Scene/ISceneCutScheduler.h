#pragma once

// The scene thread's hold on the application's cut scheduler (the cut scene
// player, the scheduler manager that fills its registries, the proxy actor
// kind and the inquiry actor). The application's cut module implements it;
// the scene thread calls it at its fixed places: Initialize after the
// framework's own start-up, SetUpActors once the world exists, Finalize
// before the framework's own shutdown. Without one the scene thread runs no
// cut scenes.

namespace YORB::Ulka::Engine::Fw::Framework {
class Framework;
class ICutSceneService;
}  // namespace YORB::Ulka::Engine::Fw::Framework

namespace Application::Scene {

class ISceneCutScheduler {
 public:
  virtual ~ISceneCutScheduler() = default;
  // Handed to the framework, which makes, updates and deletes the player through it.
  virtual YORB::Ulka::Engine::Fw::Framework::ICutSceneService* GetCutSceneService() = 0;
  // The scheduler manager, then the cut-scheduler layer's start-up.
  virtual void Initialize(YORB::Ulka::Engine::Fw::Framework::Framework& framework) = 0;
  // The proxy actor kind and the inquiry actor.
  virtual void SetUpActors(YORB::Ulka::Engine::Fw::Framework::Framework& framework) = 0;
  // The scheduler manager, the inquiry actor, then the layer.
  virtual void Finalize() = 0;
};

}  // namespace Application::Scene
