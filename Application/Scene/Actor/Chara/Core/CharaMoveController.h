#pragma once

// A character's locomotion state: position and heading between frames, the
// move speed chosen from the speed table and blended, timed and rate turns,
// walks to a destination or along a path, short displacements, and eight
// callbacks through which the status modes learn what it is doing.
//
// Headings are 24-bit turn fractions (a full turn is 0x1000000); differences
// are taken modulo 0x1000000 in unsigned arithmetic.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMoveKinds.h"
#include "Application/Scene/Actor/Chara/Motion/CharaStatusDelegates.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// 24-bit headings.
namespace Heading24 {
constexpr std::uint32_t kFullTurn = 0x1000000;
constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr std::uint32_t kHalfTurn = 0x800000;
// Radians to a 24-bit heading (truncated, wrapped).
std::uint32_t FromRadians(float radians);
// A 24-bit heading (possibly unwrapped by a turn) to radians in -pi..pi.
float ToRadians(std::int32_t heading);
// (to - from) mod 0x1000000.
constexpr std::uint32_t Difference(std::uint32_t to, std::uint32_t from) {
  return (to - from) & kMask;
}
// The class of a turn by the difference d: -1..-3 to the left, 1..3 to the
// right.
std::int32_t TurnClass(std::uint32_t difference);
}  // namespace Heading24

// The parts of a 'cibm' motion template the move controller uses.
struct CharaMoveTemplate {
  std::uint8_t blendLength = 10;
  std::uint8_t blendExponent = 1;  // x 10
  std::uint8_t startSpeed = 0;     // tenths of a unit per second; bit 7: from the current speed
  std::uint8_t stopWait = 0;       // frames
  std::uint32_t packed = 10;       // bits 0-5 turn length, bits 22-29 minimum time in the move
};

class CharaMoveController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr float kKeepBaseSpeed = -1.0f;
  static constexpr std::int32_t kTurnNone = 0;
  static constexpr std::int32_t kTurnRunning = 1;
  static constexpr std::int32_t kTurnFinished = 2;
  static constexpr std::uint32_t kSpeedCount = 16;
  static constexpr std::uint32_t kNoTarget = 0xC0000000;

  enum MoveState : std::int32_t { kStartWalking = 0, kFollowPoints = 1, kStanding = 2, kNeverMoved = 3 };

  // The eight callbacks, in the order they are held.
  struct Callbacks {
    Motion::Status::Delegate02 turn;
    Motion::Status::Delegate07 move;
    std::function<void()> unused3;
    std::function<void(bool& idle)> isIdle;
    std::function<void(bool& mayMove)> mayMove;
    std::function<void()> unused6;
    std::function<void()> stop;
    std::function<void(std::int32_t index)> loopSync;
  };

  explicit CharaMoveController(CharaActor* owner);
  CharaMoveController(const CharaMoveController&) = delete;
  CharaMoveController& operator=(const CharaMoveController&) = delete;

  void FullReset();
  void PartialReset();
  void StepTimers(float delta);
  // Takes over the actor's current position and heading.
  void SyncFromActor();
  void Step(float step);
  // Writes position and heading to the actor.
  void ApplyToActor();

  void SetPosition(const Vector& position);
  void SetHeading(float heading);
  void StartTurn(float heading, bool commandTurn, bool flag, bool waitForEnd);
  void EndTurn();
  void CancelCommandTurn();
  bool AutoTurn(std::uint32_t heading);
  void SetTargetHeading(float heading);
  void SetDestination(const Vector& destination);
  void SetMoveEndMotion(std::int32_t index);
  void SetSpeed(std::uint32_t index, float speed, float base);
  // The speed table entry alone (the path follower's walking speed).
  void SetSpeedEntry(std::int32_t index, float speed);
  // Speed table entries 0-3 from their base speeds.
  void RestoreBaseSpeeds();
  // The base speed of one index (the character's 'cibg' speeds); an index
  // past the table is ignored.
  void SetBaseSpeed(std::uint32_t index, float base) {
    if (index < kSpeedCount) baseSpeeds_[index] = base;
  }
  float GetBaseSpeed(std::uint32_t index) const { return index < kSpeedCount ? baseSpeeds_[index] : 0.0f; }
  void SetKeepMoving(bool on);
  bool IsKeepMoving() const { return (flags_ & kFlagKeepMoving) != 0; }
  void RequestMove(std::int32_t index);
  void SetEndMotion(std::int32_t index);
  void SetRequestedIndex(std::int32_t index);
  void Reevaluate();
  void StopInPlace();
  void FilterVelocity(const Vector& direction);
  Vector GetVelocity(float step) const;
  void SetLockTimerA(float value);
  void SetLockTimerB(float value);
  float GetLockTimerA() const { return lockTimerA_; }
  float GetLockTimerB() const { return lockTimerB_; }
  void StartDisplacement(std::int32_t kind, const Vector& vector, std::int32_t frames);
  void SelectTemplate(const CharaMoveTemplate* moveTemplate);
  // The motion templates by name: every entry of the records, later entries
  // replacing earlier ones of the same name; an entry named like the current
  // template refreshes it.
  void StoreTemplates(const Cib::Cibm& records);
  void ClearTemplates() { templates_.clear(); }
  std::size_t GetTemplateCount() const { return templates_.size(); }
  const CharaMoveTemplate& GetCurrentTemplate() const { return current_; }
  const CharaMoveTemplate& GetPreviousTemplate() const { return previous_; }
  // The template stored under the name, or the defaults when there is none.
  void SelectTemplate(const char* name);
  // The stored template's second name (its alternate motion) / the whole
  // stored template; false when no template has the name.
  bool FindAlternateName(const char* name, char (&out)[Cib::kNameFieldSize]) const;
  bool FindTemplate(const char* name, Cib::MotionTemplate& out) const;
  void SetArrivalDistance(float distance) { arrivalDistance_ = distance; }
  // Stores the id and the horizontal distance to that actor (0 when it is
  // not found).
  void SetTargetActor(std::uint32_t id);
  std::uint32_t GetTargetActor() const { return targetActor_; }
  float GetTargetDistance() const { return targetDistance_; }
  // The last character hit (0 for none), the frames of standing still left
  // after it, and the factor on the player's speed.
  std::uint64_t GetCollisionPair() const { return collisionPair_; }
  float GetCollisionSlowDown() const { return slowDown_; }
  float GetCollisionFactor() const { return collisionFactor_; }
  // The class of the target's side by the difference (target heading -
  // walking heading) mod 0x1000000 (an eTargetMoveDirection).
  static std::int32_t SideClass(std::uint32_t difference);
  void SetMotionSetNumber(std::uint16_t number) { motionSet_ = number; }

  Callbacks& GetCallbacks() { return callbacks_; }

  const Vector& GetPosition() const { return position_; }
  const Vector& GetDestination() const { return destination_; }
  const Vector& GetMoveDirection() const { return moveDirection_; }
  // The heading shown, in radians.
  float GetHeading() const { return Heading24::ToRadians(heading_); }
  std::int32_t GetHeading24() const { return heading_; }
  std::int32_t GetTargetHeading24() const { return targetHeading_; }
  std::uint8_t GetCurrentMoveIndex() const { return static_cast<std::uint8_t>(currentIndex_); }
  std::int32_t GetRequestedIndex() const { return requestedIndex_; }
  float GetCurrentSpeed() const { return currentSpeed_; }
  float GetTargetSpeed() const { return targetSpeed_; }
  float GetSpeedEntry(std::uint32_t index) const { return index < kSpeedCount ? speeds_[index] : 0.0f; }
  float GetBlendLength() const { return blendLength_; }
  float GetBlendExponent() const { return blendExponent_; }
  float GetMotionRate() const { return motionRate_; }
  std::int32_t GetMotionSetNumber() const { return motionSet_; }
  std::int32_t GetTurnState() const { return turnState_; }
  std::int32_t GetMoveState() const { return moveState_; }
  std::int32_t GetMoveEndMotion() const { return moveEndIndex_; }
  std::int32_t GetPendingImmediateIndex() const { return pendingIndex_; }
  float GetStuckTime() const { return stuckTime_; }
  // The sub-steps of the last frame (count, sum and the last one).
  std::uint32_t GetFrameStepCount() const { return frameSteps_; }
  float GetFrameStepSum() const { return frameStepSum_; }
  float GetLastStep() const { return lastStep_; }

 private:
  static constexpr std::uint8_t kFlagAutoTurn = 1U << 0;
  static constexpr std::uint8_t kFlagCommandTurn = 1U << 1;
  static constexpr std::uint8_t kFlagWalking = 1U << 2;
  static constexpr std::uint8_t kFlagKeepMoving = 1U << 3;

  bool AskMayMove() const;
  // The target actor's position; false without a target actor in the
  // container (or with the character itself as target).
  bool FindTargetPosition(Vector& out) const;
  // The 24-bit heading from the character's position to the point.
  std::uint32_t HeadingTo(const Vector& to) const;
  void StepAutoTurn();
  void KeepDistance(float step);
  bool IsFocus() const;
  void BeginTurn(std::uint32_t heading, bool flag, bool waitForEnd);
  void StepTurn(float step);
  void WalkPath(float step);
  void WalkToDestination(float step);
  void Stand();
  void GenerateSlowDown(const Vector& end);
  bool FollowPoints(float step);

  CharaActor* owner_;
  Callbacks callbacks_;
  std::uint8_t flags_ = 0;
  std::uint32_t targetActor_ = kNoTarget;
  Vector position_{0.0f, 0.0f, 0.0f, 1.0f};
  float autoTurnWait_ = -1.0f;
  float autoTurnDelay_ = -1.0f;
  std::uint64_t collisionPair_ = 0;
  float slowDown_ = 0.0f;
  float targetDistance_ = 0.0f;
  std::uint16_t motionSet_ = 0;
  float moveEndWait_ = 0.0f;
  Vector destination_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector anchor_{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t targetHeading_ = 0;
  float lastSpeed_ = 0.0f;
  float stuckTime_ = 0.0f;
  float walkingTime_ = 0.0f;
  std::int32_t moveEndIndex_ = 0;
  std::int32_t moveState_ = kNeverMoved;
  Vector moveDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  Vector toDestination_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t currentIndex_ = 0;
  float speedFactor1_ = 1.0f;
  float speedFactor2_ = 1.0f;
  float timeInMove_ = 0.0f;
  float targetSpeed_ = 0.0f;
  float startSpeed_ = 0.0f;
  float currentSpeed_ = 0.0f;
  float motionRate_ = 1.0f;
  float blendElapsed_ = -1.0f;
  float blendLength_ = -1.0f;
  float blendExponent_ = 0.0f;
  float collisionFactor_ = 1.0f;
  std::array<float, kSpeedCount> speeds_{};
  std::array<float, kSpeedCount> baseSpeeds_{};
  float moveRate_ = 1.0f;
  Vector inputDirection_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t requestedIndex_ = 0;
  std::int32_t lastRequestedIndex_ = 0;
  std::int32_t pendingIndex_ = -1;
  std::int32_t heading_ = 0;
  std::int32_t turnStart_ = 0;
  std::int32_t turnTarget_ = 0;
  std::int32_t turnState_ = kTurnNone;
  float savedHeading_ = 0.0f;
  float turnElapsed_ = 0.0f;
  float turnLength_ = 0.0f;
  float lockTimerA_ = 0.0f;
  float lockTimerB_ = 0.0f;
  float arrivalDistance_ = 0.0f;
  float globalSpeedFactor_ = 1.0f;
  std::int32_t displacementKind_ = 0;
  Vector displacementStart_{};
  Vector displacementEnd_{};
  float displacementFrames_ = 0.0f;
  std::vector<Vector> points_;
  float pointTime_ = 0.0f;
  bool stopDuringTurn_ = false;
  CharaMoveTemplate current_{};
  CharaMoveTemplate previous_{};
  std::string currentName_;
  std::map<std::string, Cib::MotionTemplate, std::less<>> templates_;
  std::uint32_t frameSteps_ = 0;
  float frameStepSum_ = 0.0f;
  float lastStep_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Chara::Core
