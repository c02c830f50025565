#pragma once

// What the main status controller and its modes ask of their character:
// the motion controller, the move controller's handler slots and queries,
// the weapon pose, the stance report, the schedules and the death cuts. The
// character actor answers through its own host; tests use doubles.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaMotionController;

// A death cut made from a "bcs" schedule; destroying it releases it.
class CharaStatusCut {
 public:
  virtual ~CharaStatusCut() = default;
  // Starts with the cut parameter ("caster" and "target" = the character).
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual float GetFrame() const = 0;
  virtual float GetEndFrame() const = 0;
};

// No look target.
inline constexpr std::uint32_t kNoLookTarget = 0xC0000000u;

// The look target the status update hands the move controller: the main
// target of the world's target actor when the camera is in a locked mode,
// this is the player's character and the target is another character the
// actor map knows; none in every other case.
constexpr std::uint32_t ChooseLookTarget(bool lockedCamera, bool player, std::uint32_t ownId,
                                         std::uint32_t mainTarget, bool targetKnown) {
  return lockedCamera && player && mainTarget != ownId && targetKnown ? mainTarget : kNoLookTarget;
}

class CharaStatusHost {
 public:
  virtual ~CharaStatusHost() = default;

  virtual CharaMotionController& Motion() = 0;

  // The move controller.
  virtual CharaMoveController::Callbacks& MoveCallbacks() = 0;
  // Move index 0 through the permission query, then re-evaluation.
  virtual void MoveRequestIdle() = 0;
  virtual void MoveStopInPlace() = 0;
  virtual void MoveSetLockTimerA(float value) = 0;
  virtual void MoveSetLockTimerB(float value) = 0;
  virtual void MoveSetSpeedFactor(float factor) = 0;
  virtual void MoveSelectTemplate(const char* /*name*/) {}
  virtual bool MoveFindAlternateName(const char* /*name*/, Chara::Motion::MotionName& /*out*/) const {
    return false;
  }
  virtual bool MoveIsEarlyStop() const { return false; }
  virtual std::int32_t MoveTurnPhase() const = 0;
  virtual void MoveSetTurnPhase(std::int32_t phase) = 0;
  virtual std::uint32_t MoveFacing() const = 0;
  // Turns toward `heading` without calling the turn handler.
  virtual void MoveTurnToward(std::uint32_t heading) = 0;
  virtual void MoveSetFacingTarget(std::uint32_t heading) = 0;
  virtual void MoveReloadTemplates() {}
  // Step 1 of the update: the player's look target (ChooseLookTarget); the
  // character's host does nothing without a camera actor.
  virtual void UpdateLookTarget() {}

  virtual bool IsPlayerCharacter() const { return false; }
  // The foot controller's test: true selects the right-foot stop.
  virtual bool FootTest() const { return false; }
  virtual bool IsCutActive() const { return false; }
  virtual bool IsReactionBusy() const { return false; }
  virtual bool IsSchEffectBusy() const { return false; }
  // Plays a schedule with default play parameters; makeCurrent: it becomes
  // the controller's current schedule.
  virtual bool PlaySchEffect(const char* /*name*/, bool /*makeCurrent*/) { return false; }
  // Asks the weapon controller for a pose change; true when one started.
  virtual bool StartWeaponPose(std::int32_t /*pose*/) { return false; }
  virtual void SetStanceKind(std::uint32_t kind) = 0;
  virtual void SetMainStatusKind(std::uint32_t kind) = 0;
  virtual void RefreshCondition() {}

  // The death sequence.
  virtual std::unique_ptr<CharaStatusCut> CreateCut(const char* /*name*/) { return nullptr; }
  virtual std::int32_t GetModelKind() const { return 0; }
  virtual void SetAlphaScale(float /*scale*/) {}
  virtual std::int32_t GetHangFrames() const { return 0; }
  virtual void RequestMagicPair() {}
  virtual void CancelTargetMotion() {}
};

}  // namespace Application::Scene::Actor::Chara::Core
