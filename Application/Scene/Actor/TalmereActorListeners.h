#pragma once

// The two listeners every scene actor hands out: the scheduler listener that
// cut schedulers playing on the actor notify (every event ignored here; the
// cut manager's and the camera's listeners react), and the clip listener
// through which clips reach the actor (its effect actor, its visibility, a
// cut it plays, and the weapon and equipment operations that only the
// character's listener implements).

#include <cstdint>

#include "Application/Scene/Cut/Control/IActorCutSceneManager.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class VfxActor;
}

namespace Application::Scene::Actor {

class TalmereActor;

// The cut-scene manager of an actor that plays cuts, as the clip listener
// uses it.
using Cut::Scheduler::IActorCutSceneManager;

class TalmereActorSchedulerListenerBase : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
 public:
  explicit TalmereActorSchedulerListenerBase(TalmereActor* owner) : owner_(owner) {}
  TalmereActorSchedulerListenerBase(const TalmereActorSchedulerListenerBase&) = delete;
  TalmereActorSchedulerListenerBase& operator=(const TalmereActorSchedulerListenerBase&) = delete;

  virtual TalmereActor* GetOwnerActor() const { return owner_; }

 private:
  TalmereActor* owner_;
};

// The embedded listener of every actor: the engine's defaults for every
// scheduler event.
class TalmereActorSchedulerListener : public TalmereActorSchedulerListenerBase {
 public:
  using TalmereActorSchedulerListenerBase::TalmereActorSchedulerListenerBase;
};

class TalmereActorClipListener {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using ResourceUid = IActorCutSceneManager::ResourceUid;
  // The value a cut played by a clip hands to its parameter record.
  static constexpr std::int32_t kPlayedByClip = 1;

  TalmereActorClipListener() = default;
  virtual ~TalmereActorClipListener() = default;
  TalmereActorClipListener(const TalmereActorClipListener&) = delete;
  TalmereActorClipListener& operator=(const TalmereActorClipListener&) = delete;

  // The actor's effect actor, made on first use; null for a null actor.
  virtual YORB::Ulka::Engine::Fw::SceneObject::VfxActor* GetEffectActor(TalmereActor* actor);
  // The actor's Show.
  virtual void SetVisible(TalmereActor* actor, bool visible);
  // Marks the cut of the actor's cut-scene manager made from the data node
  // `key` as played by a clip; nothing without an actor, a manager or a cut.
  virtual void PlayCut(TalmereActor* actor, const ResourceUid& key);
  // Weapon and equipment operations, as the clips hand them on: nothing
  // here (the character's listener gives them to its weapons).
  // Automatic attachment (two integers).
  virtual void SetWeaponAutoConst(TalmereActor* actor, std::int32_t first, std::int32_t second);
  // Attaches the equipment of `slot` at the named attach point with three
  // vectors (w = 1).
  virtual void ConstrainEquip(TalmereActor* actor, std::int32_t slot, const char* attachPoint,
                              const Vector& a, const Vector& b, const Vector& c, bool attach);
  virtual void UnconstrainEquip(TalmereActor* actor, std::int32_t slot);
  // A weapon animation: weapon, name and two integers.
  virtual void PlayWeaponAnimation(TalmereActor* actor, std::int32_t weapon, const char* name,
                                   std::int32_t third, std::int32_t fourth);
  virtual void OnSpareHook(TalmereActor* actor, std::int32_t a, std::int32_t b, std::int32_t c);
  // Automatic scale (three integers).
  virtual void SetWeaponAutoScale(TalmereActor* actor, std::int32_t first, std::int32_t second,
                                  std::int32_t third);
  virtual void ShowHideEquip(TalmereActor* actor, std::int32_t slot, bool show);
};

}  // namespace Application::Scene::Actor
