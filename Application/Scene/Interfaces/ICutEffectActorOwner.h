#pragma once

// A scene actor whose clip listener hands out the actor's effect actor
// (made on first use): the cut's effect clips fill its targets, level and
// stage before they make the effect.

namespace Application::Scene::Vfx {
class TalmereVfxActor;
}

namespace Application::Scene::Interfaces {

class ICutEffectActorOwner {
 public:
  // Null when the actor has no effect actor of the application's kind.
  virtual Vfx::TalmereVfxActor* GetCutEffectActor() = 0;

 protected:
  ~ICutEffectActorOwner() = default;
};

}  // namespace Application::Scene::Interfaces
