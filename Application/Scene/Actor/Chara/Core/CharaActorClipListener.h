#pragma once

// The clip listener a character registers at creation: the base listener's
// operations with the character's meaning, and the weapon-slot services
// that cut clips reach the character's weapons through. Every operation
// takes the actor first and does nothing for a null actor or one that is not
// a character; weapon-slot operations ignore slots above 8.
//
// The base's PlayCut keeps its meaning (the cut is marked as played by a
// clip); handing a cut back is the separate ReleaseCut, so that a PlayCut
// addressed to a character never releases a cut.

#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/CharaMovePath.h"
#include "Application/Scene/Actor/TalmereActorListeners.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutSceneObject;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaActorClipListener : public TalmereActorClipListener {
 public:
  CharaActorClipListener() = default;

  // The character's SetVisibleFlagA.
  void SetVisible(TalmereActor* actor, bool visible) override;
  // The base's weapon and equipment hooks, each the character's weapon
  // operation of the same place: automatic attachment = the visual offsets
  // (slot, variant), constrain = the attachment (slot, joint, three vectors,
  // the attach flag as variant), unconstrain = the re-placement, the
  // weapon animation = the effect request (slot, name, two integers),
  // automatic scale = the visual scale fade (slot, frames, value), show or
  // hide = shown with the owner.
  void SetWeaponAutoConst(TalmereActor* actor, std::int32_t first, std::int32_t second) override;
  void ConstrainEquip(TalmereActor* actor, std::int32_t slot, const char* attachPoint, const Vector& a,
                      const Vector& b, const Vector& c, bool attach) override;
  void UnconstrainEquip(TalmereActor* actor, std::int32_t slot) override;
  void PlayWeaponAnimation(TalmereActor* actor, std::int32_t weapon, const char* name, std::int32_t third,
                           std::int32_t fourth) override;
  void SetWeaponAutoScale(TalmereActor* actor, std::int32_t first, std::int32_t second,
                          std::int32_t third) override;
  void ShowHideEquip(TalmereActor* actor, std::int32_t slot, bool show) override;

  // The cut object goes back through the character's cut-scene manager.
  virtual void ReleaseCut(TalmereActor* actor, YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut);
  virtual void UseWeaponVisualOffsets(TalmereActor* actor, std::int32_t slot, std::int32_t variant);
  virtual void SetWeaponAttach(TalmereActor* actor, std::int32_t slot, const char* joint,
                               const Vector& position, const Vector& rotation, const Vector& scale,
                               std::int32_t variant);
  // The slot's pending placement command becomes 1 (the weapon re-places itself).
  virtual void RequestWeaponReplace(TalmereActor* actor, std::int32_t slot);
  virtual void SetWeaponEffectRequest(TalmereActor* actor, std::int32_t slot, const char* name,
                                      std::int32_t a, std::int32_t b);
  virtual void StartWeaponVisualScaleFade(TalmereActor* actor, std::int32_t slot, std::int32_t frames,
                                          std::int32_t value);
  // Bit 14 of the slot's flag word (shown with the owner).
  virtual void SetWeaponShowWithOwner(TalmereActor* actor, std::int32_t slot, bool on);
  // The second scale fade to (scale, scale, scale, 1).
  virtual void StartWeaponScaleFade(TalmereActor* actor, std::int32_t slot, float scale, std::int32_t frames,
                                    bool value);
  // value & 3 into bits 20-21 (A) or 22-23 (B) of the slot's flag word, with
  // the hand-over bit 24; used by the sub-status controller.
  virtual void SetWeaponValueA(TalmereActor* actor, std::int32_t slot, std::int32_t value);
  virtual void SetWeaponValueB(TalmereActor* actor, std::int32_t slot, std::int32_t value);

  // The status and auto-move clips' services. CallStatus sends the
  // character event 50 with 0, 2 and 1 for the states 0, 1 and 2 and -1 for
  // any other. StartAutoMove starts the character's path over the route;
  // StopAutoMove ends it, asks the movement for index 0 and has it take its
  // motion again; IsAutoMoving answers whether the path is active (false for
  // a null actor).
  virtual void CallStatus(TalmereActor* actor, std::int32_t state);
  virtual void StartAutoMove(TalmereActor* actor, const CharaMovePathRequest& route);
  virtual void StopAutoMove(TalmereActor* actor);
  virtual bool IsAutoMoving(TalmereActor* actor);
  // The event value of a status state.
  static std::int32_t StatusValue(std::int32_t state);

  // A character, or null.
  static CharaActor* AsChara(TalmereActor* actor);
};

}  // namespace Application::Scene::Actor::Chara::Core
