#pragma once

// The application's scene world as the engine sees it: an engine world (so
// that the cut scheduler, which knows only the engine's world, can be given
// it) that also holds the application's actor container. The world's other
// parts (resource modules, fonts, passes) come with the world's own module.

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Actor {

class TalmereWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld {
 public:
  TalmereWorld() = default;
  ~TalmereWorld() override = default;

  // The application's actor container (the engine world's own actor list is
  // GetActorContainer).
  TalmereActorContainer* GetTalmereActorContainer() { return &actors_; }

  // The application world behind an engine world, or null.
  static TalmereWorld* From(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world) {
    return dynamic_cast<TalmereWorld*>(world);
  }

 private:
  TalmereActorContainer actors_;
};

}  // namespace Application::Scene::Actor
