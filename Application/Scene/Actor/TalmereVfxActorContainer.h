#pragma once

// The effect actors an application actor makes for its effects, owned. The
// first one made is the primary; later ones are spares until handed out, and
// the owner clears away the spares nobody took (RemoveSpares), so a burst of
// effect starts does not leave effect actors behind for the actor's life.
// Marks: handed out is the effect actor's flag A, spare its flag B (the
// list's current-actor rule reads the same two).

#include <vector>

#include "Application/Scene/Actor/TalmereActorEffectActors.h"

namespace Application::Scene::Vfx {

class TalmereVfxActor;

class TalmereVfxActorContainer : public Actor::TalmereActorEffectActors {
 public:
  TalmereVfxActorContainer() = default;
  // Every effect actor made here dies with the container.
  ~TalmereVfxActorContainer() override;

  // A new effect actor named after the owner, which it follows; appended.
  // Null (nothing added) when it cannot be allocated.
  ITalmereVfxActor* CreateVfxActor(Actor::TalmereActor& owner) override;
  // The current-actor rule: null when empty; the newest when not handed out
  // yet (it is then handed out and no longer a spare); else the oldest.
  ITalmereVfxActor* GetVfxActor() { return GetCurrent(); }
  // Destroys every spare made here; the others keep their order.
  void RemoveSpares();

 private:
  std::vector<TalmereVfxActor*> owned_;
};

}  // namespace Application::Scene::Vfx
