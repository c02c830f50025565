#pragma once

// What a character's battle reactions ask of the character and its world:
// its state and position, the actors of an action, attack schedules made
// into cut-scene objects, reaction motions through its scheduled effects,
// the caster's effect schedules, sounds, pad vibration, knock-backs, pose
// blends and the action queues. The character supplies the real one; tests
// supply doubles.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Math/Vector.h"

namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace Application::Scene::Actor::Chara::Motion {

// One action result as the character keeps it: its id, the caster, the
// target index (negative: find the character among the targets) and the
// result block that CastResultReader reads.
struct CharaActionResult {
  std::uint32_t id = 0;
  std::uint32_t casterId = 0;
  std::int8_t targetIndex = -1;
  std::vector<std::uint8_t> block;
};

// The cut-scene object of one attack schedule. Destroying it releases it
// through the character's cut-scene creator.
class ICharaBattleCut {
 public:
  virtual ~ICharaBattleCut() = default;
  // Starts the cut with the entry's parameters as its parameter set.
  virtual void Start(const Vfx::VfxTalmereParameter& parameters) = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Stop() = 0;
};

class ICharaBattleHost {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  virtual ~ICharaBattleHost() = default;

  virtual std::uint32_t GetActorId() const = 0;
  virtual bool IsDying() const = 0;
  // The main status is at rest / in battle stance (status 13 or 15).
  virtual bool IsAtRest() const = 0;
  virtual bool IsBattleStance() const = 0;
  // The move controller's lock timer for this character (timer A for the
  // player's own character, B for the others).
  virtual float GetLockTimer() const = 0;
  // The facing angle in radians, and the world's actors.
  virtual float GetFacing() const = 0;
  virtual Vector GetPosition() const = 0;
  virtual bool ActorExists(std::uint32_t id) const = 0;
  virtual bool GetActorPosition(std::uint32_t id, Vector& out) const = 0;

  // A cut-scene object of the character's "bcs" schedule of that name;
  // null when there is no such schedule or no cut can be made of it.
  virtual std::unique_ptr<ICharaBattleCut> CreateScheduleCut(const char* name) = 0;
  // Target motion reset and aimed at the actor.
  virtual void AimTargetMotion(std::uint32_t targetId) = 0;

  // The scheduled-effect controller: plays the name with its default play
  // parameters and, when it played, clears its previous reaction and makes
  // this one current. True when it played.
  virtual bool PlayReactionMotion(const char* name) = 0;
  // Queues a reaction to play after the current one.
  virtual void QueueReactionMotion(const char* name) = 0;
  virtual void ClearPreviousReaction() = 0;
  // The caster's "bcs" schedule of that name, played through the
  // character with "caster" = the caster and "target" = the character.
  virtual void PlayCasterSchedule(std::uint32_t casterId, const char* name) = 0;

  // Sounds, not held, at no locator: the character's own of a kind, the
  // caster's weapon sound of a kind in a weapon slot.
  virtual void PlayOwnSound(std::int32_t kind, std::int32_t index) = 0;
  virtual void PlayCasterWeaponSound(std::uint32_t casterId, std::int32_t kind, std::int32_t slot,
                                     std::int32_t index) = 0;
  // The player character's pad vibration (others ignore it).
  virtual void RequestVibration(std::uint16_t strength, std::uint16_t frames) = 0;
  // The move controller's knock-back by the vector in a mode.
  virtual void KnockBack(const Vector& delta, std::int32_t mode) = 0;
  // The pose-blend controller takes the pose of that kind (0-7); true
  // when it took it.
  virtual bool BlendPose(std::uint32_t kind) = 0;

  // The character hears of a performed action and of an applied result;
  // the action queues mark a result done, and answer whether they know it.
  virtual void TellPerformed(const CharaActionResult& result) = 0;
  virtual void TellApplied(const CharaActionResult& result) = 0;
  virtual void MarkResultDone(std::uint32_t resultId) = 0;
  virtual bool ActionQueuesKnow(std::uint32_t resultId) const = 0;
};

}  // namespace Application::Scene::Actor::Chara::Motion
