#pragma once

// What the application's clips reach of an actor through its clip listener:
// the equipment hooks, visibility, a cut the actor plays and the weapon
// operations. The clips speak to the listener without naming the actor; the
// actor's listener speaks with it first. This object joins the two: it
// belongs to one actor and hands every call to that actor's current clip
// listener with the actor first.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"

namespace Application::Scene::Actor {

class TalmereActor;

class ActorClipHooks final : public Cut::Clip::IActorClipListener, public Cut::Clip::IActorCutListener {
 public:
  explicit ActorClipHooks(TalmereActor& owner) : owner_(owner) {}
  ActorClipHooks(const ActorClipHooks&) = delete;
  ActorClipHooks& operator=(const ActorClipHooks&) = delete;

  // IActorClipListener.
  void ConstrainEquip(std::int32_t slot, const char* attachPoint, const YORB::Ulka::Engine::Math::Vector& a,
                      const YORB::Ulka::Engine::Math::Vector& b, const YORB::Ulka::Engine::Math::Vector& c,
                      bool attach) override;
  void UnconstrainEquip(std::int32_t slot) override;
  void ShowHideEquip(std::int32_t slot, bool show) override;

  // IActorCutListener.
  void SetVisible(bool visible) override;
  // The name's bytes (at most 16, up to its first zero) are the key of the
  // cut's data node.
  void PlayCut(const char* name) override;
  void SetWeaponAutoConst(std::int32_t first, std::int32_t second) override;
  void SetWeaponAutoScale(std::int32_t first, std::int32_t second, std::int32_t third) override;
  void PlayWeaponAnimation(std::int32_t weapon, const char* name, std::int32_t third,
                           std::int32_t fourth) override;

 private:
  TalmereActor& owner_;
};

}  // namespace Application::Scene::Actor
