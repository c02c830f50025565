#pragma once

// The effect actors that belong to one scene actor and which of them is
// current. The list does not own them (the effects that made them do); the
// effects module's container derives from this one to tick them.

#include <cstddef>
#include <vector>

#include "Application/Scene/Actor/TickRecord.h"

namespace Application::Scene::Vfx {
class ITalmereVfxActor;
}

namespace Application::Scene::Actor {

class TalmereActor;

class TalmereActorEffectActors {
 public:
  TalmereActorEffectActors() = default;
  virtual ~TalmereActorEffectActors() = default;
  TalmereActorEffectActors(const TalmereActorEffectActors&) = delete;
  TalmereActorEffectActors& operator=(const TalmereActorEffectActors&) = delete;

  // A null or already listed actor is not added.
  void Add(Vfx::ITalmereVfxActor* actor);
  void Remove(const Vfx::ITalmereVfxActor* actor);
  std::size_t GetCount() const { return actors_.size(); }
  Vfx::ITalmereVfxActor* GetAt(std::size_t index) const {
    return index < actors_.size() ? actors_[index] : nullptr;
  }

  // A new effect actor for the owner, entered in the list; a plain list
  // makes none (null), the application's effect-actor container does.
  virtual Vfx::ITalmereVfxActor* CreateVfxActor(TalmereActor& owner) {
    (void)owner;
    return nullptr;
  }

  // Null when the list is empty; else the newest one when it is not marked
  // in use yet (it is then marked: flag A set, flag B cleared); else the
  // oldest one.
  Vfx::ITalmereVfxActor* GetCurrent();

  // Runs first in the owner's tick pass when WantsTick (asked once, when
  // the owner is made); nothing here.
  virtual bool WantsTick() const { return false; }
  virtual void Tick(const TickRecord& tick) { (void)tick; }

 private:
  std::vector<Vfx::ITalmereVfxActor*> actors_;
};

}  // namespace Application::Scene::Actor
