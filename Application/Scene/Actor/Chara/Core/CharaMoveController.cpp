#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaBodyHit.h"
#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/Actor/Chara/Core/CharaSubStatusControllers.h"
#include "Application/Scene/Actor/Chara/Core/TargetMotion.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

constexpr float kMoveTwoPi = 6.28318530717958647692f;
constexpr float kMovePi = 3.14159265358979323846f;
constexpr float kTurnUnits = 16777216.0f;  // 2^24
constexpr float kMoveFramesPerSecond = 30.0f;

// Turn classes, by the 24-bit difference from the current heading.
constexpr std::uint32_t kTurn40 = 1864135;
constexpr std::uint32_t kTurn110 = 5126371;
constexpr std::uint32_t kTurn250 = 11650844;
constexpr std::uint32_t kTurn320 = 14913081;
// A cancelled command turn turns back only beyond 5 degrees either way.
constexpr std::uint32_t kCancelTolerance = 233016;
constexpr std::uint32_t kCancelToleranceBack = 16544200;
// Standing alignment: snap within 3 degrees, step 3 degrees up to 30.
constexpr std::uint32_t kAlignSnap = 0x22222;
constexpr std::uint32_t kAlignSnapBack = 0xFDDDDE;
constexpr std::uint32_t kAlignStep = 0x22222;
constexpr std::uint32_t kAlignTurn = 0x155555;
// Target side classes.
constexpr std::uint32_t kSide45 = 0x200000;
constexpr std::uint32_t kSide135 = 0x600000;
constexpr std::uint32_t kSide225 = 0xA00000;
constexpr std::uint32_t kSide315 = 0xE00000;

constexpr float kMinTurnLength = 10.0f;
constexpr std::uint32_t kTurnLengthMask = 0x3F;
constexpr float kRateTurnDegreesPerFrame = 15.0f;
constexpr float kDefaultBlendLength = 30.0f;
constexpr float kDefaultBlendExponent = 0.5f;
constexpr float kStopTurnBlendLength = 10.0f;
constexpr float kStopTurnBlendExponent = 1.0f;
constexpr float kDefaultStopWait = 30.0f;
constexpr std::uint8_t kStartFromCurrent = 0x80;
constexpr float kInputMinLength = 0.0001f;
constexpr float kKeepMovingReverse = -0.8f;
constexpr float kKeepMovingBlend = 0.05f;
constexpr float kDisplacementShare = 0.1f;
constexpr float kDisplacementDone = 0.03f;
constexpr float kDestinationMoved = 0.01f;
constexpr float kStuckDistance = 0.01f;
constexpr float kStuckFrames = 30.0f;
constexpr float kRestartDistance = 1.5f;
// An auto-turn faces a target lying 80 to 280 degrees away.
constexpr std::uint32_t kAutoTurnFrom = 3728271;
constexpr std::uint32_t kAutoTurnSpan = 9320674;
// The character hit query's margin and the frames the player's character
// stands after touching another character.
constexpr float kHitMargin = 0.3f;
constexpr float kCollisionSlowDown = 10.0f;

constexpr std::uint32_t kBaseSpeedDefaults = 4;
constexpr float kDefaultSpeeds[kBaseSpeedDefaults] = {
    0.0f, 2.0f / kMoveFramesPerSecond, 5.0f / kMoveFramesPerSecond, 4.0f / kMoveFramesPerSecond};

using Vector = CharaMoveController::Vector;

float MoveHorizontal(const Vector& a, const Vector& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}

float MoveLength(const Vector& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector MoveNormalized(const Vector& v) {
  const float length = MoveLength(v);
  if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, v.w};
  return {v.x / length, v.y / length, v.z / length, v.w};
}

std::uint32_t DegreesToUnits(float degrees) {
  return static_cast<std::uint32_t>(degrees * kTurnUnits / 360.0f);
}

// Heading of a direction, 24-bit.
std::uint32_t HeadingOf(const Vector& direction) {
  return Heading24::FromRadians(std::atan2(direction.x, direction.z));
}

}  // namespace

namespace Heading24 {

std::uint32_t FromRadians(float radians) {
  float units = radians * kTurnUnits / kMoveTwoPi;
  // Headings come from commands: one of no number counts as 0 (said once);
  // one of many turns is wrapped before the conversion, which could not
  // hold it. A float of a whole turn or more is a whole number, so the
  // remainder is exact and the wrapped heading the same.
  if (!std::isfinite(units)) {
    static bool told = false;
    if (!told) {
      told = true;
      std::fprintf(stderr, "CharaMoveController: a heading of no number counts as 0\n");
    }
    return 0;
  }
  if (std::fabs(units) >= kTurnUnits) units = std::fmod(units, kTurnUnits);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(units)) & kMask;
}

float ToRadians(std::int32_t heading) {
  float radians = static_cast<float>(heading) * kMoveTwoPi / kTurnUnits;
  while (radians > kMovePi) radians -= kMoveTwoPi;
  while (radians < -kMovePi) radians += kMoveTwoPi;
  return radians;
}

std::int32_t TurnClass(std::uint32_t difference) {
  const std::uint32_t d = difference & kMask;
  if (d <= kTurn40) return -1;
  if (d <= kTurn110) return -2;
  if (d <= kHalfTurn) return -3;
  if (d <= kTurn250) return 3;
  if (d > kTurn320) return 1;
  return 2;
}

}  // namespace Heading24

CharaMoveController::CharaMoveController(CharaActor* owner) : owner_(owner) {
  for (std::uint32_t i = 0; i < kBaseSpeedDefaults; ++i) speeds_[i] = baseSpeeds_[i] = kDefaultSpeeds[i];
}

bool CharaMoveController::IsFocus() const {
  return owner_->IsFocusActor();
}

bool CharaMoveController::FindTargetPosition(Vector& out) const {
  if (targetActor_ == kNoTarget) return false;
  const TalmereActorContainer* container = owner_->GetContainer();
  if (container == nullptr) return false;
  const TalmereActor* target = container->FindActor(targetActor_);
  if (target == nullptr || target == owner_) return false;
  target->GetPosition(out);
  return true;
}

std::uint32_t CharaMoveController::HeadingTo(const Vector& to) const {
  return HeadingOf({to.x - position_.x, 0.0f, to.z - position_.z, 0.0f});
}

std::int32_t CharaMoveController::SideClass(std::uint32_t difference) {
  const std::uint32_t d = difference & Heading24::kMask;
  if (d < kSide45) return Chara::Motion::kTargetAhead;
  if (d < kSide135) return Chara::Motion::kTargetAtPlus90;
  if (d < kSide225) return Chara::Motion::kTargetBehind;
  if (d < kSide315) return Chara::Motion::kTargetAtMinus90;
  return Chara::Motion::kTargetAhead;
}

bool CharaMoveController::AskMayMove() const {
  if (!callbacks_.mayMove) return false;
  bool mayMove = true;
  callbacks_.mayMove(mayMove);
  return mayMove;
}

void CharaMoveController::FullReset() {
  TraceCharaCall(owner_, "Move.FullReset");
  flags_ = 0;
  blendElapsed_ = blendLength_ = -1.0f;
  autoTurnWait_ = autoTurnDelay_ = -1.0f;
  collisionFactor_ = 1.0f;
  motionRate_ = 1.0f;
  speedFactor1_ = speedFactor2_ = 1.0f;
  displacementKind_ = 0;
  currentIndex_ = requestedIndex_ = lastRequestedIndex_ = 0;
  turnState_ = kTurnNone;
  turnElapsed_ = turnLength_ = 0.0f;
  arrivalDistance_ = 0.0f;
  targetSpeed_ = startSpeed_ = currentSpeed_ = 0.0f;
  inputDirection_ = {0.0f, 0.0f, 0.0f, 0.0f};
  pendingIndex_ = -1;
  lockTimerA_ = lockTimerB_ = 0.0f;
  stopDuringTurn_ = false;
  moveEndIndex_ = 0;
  collisionPair_ = 0;
  slowDown_ = 0.0f;
  targetDistance_ = 0.0f;
}

void CharaMoveController::PartialReset() {
  flags_ &= static_cast<std::uint8_t>(~kFlagAutoTurn);
  blendElapsed_ = blendLength_ = -1.0f;
  collisionFactor_ = motionRate_ = globalSpeedFactor_ = 1.0f;
  currentIndex_ = requestedIndex_ = 0;
  pendingIndex_ = -1;
  targetSpeed_ = startSpeed_ = currentSpeed_ = 0.0f;
  owner_->GetPosition(position_);
  position_.w = 1.0f;
}

void CharaMoveController::StepTimers(float delta) {
  TraceCharaCall(owner_, "Move.StepTimers");
  frameSteps_ = 0;
  frameStepSum_ = 0.0f;
  const float amount = motionRate_ * delta;
  if (lockTimerA_ > 0.0f) lockTimerA_ -= amount;
  if (lockTimerB_ > 0.0f) lockTimerB_ -= amount;
  timeInMove_ += amount;
  if (moveEndWait_ > 0.0f) {
    moveEndWait_ -= amount;
    if (moveEndWait_ <= 0.0f) {
      moveEndWait_ = 0.0f;
      owner_->SendEvent(CharaCommand::kEventMoveEnd, nullptr, 0);
    }
  }
}

void CharaMoveController::SyncFromActor() {
  TraceCharaCall(owner_, "Move.SyncFromActor");
  heading_ = static_cast<std::int32_t>(Heading24::FromRadians(owner_->GetHeading()));
  owner_->GetPosition(position_);
  position_.w = 1.0f;
}

void CharaMoveController::Step(float step) {
  TraceCharaCall(owner_, "Move.Step");
  ++frameSteps_;
  frameStepSum_ += step;
  lastStep_ = step;

  // 1. Rates.
  if (baseSpeeds_[static_cast<std::size_t>(currentIndex_)] > 0.0f) {
    moveRate_ = speeds_[static_cast<std::size_t>(currentIndex_)] /
                baseSpeeds_[static_cast<std::size_t>(currentIndex_)];
  }
  motionRate_ = globalSpeedFactor_ * moveRate_;
  // The body motions play at the pace the character moves.
  owner_->GetMotion().SetSpeedFactor(motionRate_);

  // 2. Displacement.
  if (displacementKind_ == 4) {
    displacementFrames_ -= step;
    if (displacementFrames_ <= 0.0f) {
      position_ = displacementEnd_;
      displacementKind_ = 0;
    } else {
      position_.x += displacementStart_.x * step;
      position_.y += displacementStart_.y * step;
      position_.z += displacementStart_.z * step;
    }
  } else if (displacementKind_ >= 1 && displacementKind_ <= 3) {
    const Vector before = displacementStart_;
    displacementStart_.x += (displacementEnd_.x - displacementStart_.x) * kDisplacementShare;
    displacementStart_.y += (displacementEnd_.y - displacementStart_.y) * kDisplacementShare;
    displacementStart_.z += (displacementEnd_.z - displacementStart_.z) * kDisplacementShare;
    position_.x += (displacementStart_.x - before.x) * step;
    position_.y += (displacementStart_.y - before.y) * step;
    position_.z += (displacementStart_.z - before.z) * step;
    if (MoveHorizontal(displacementStart_, displacementEnd_) < kDisplacementDone) displacementKind_ = 0;
  }

  // 3. Speed blend.
  if (blendElapsed_ >= 0.0f && blendLength_ > 0.0f) {
    const float share = blendElapsed_ / blendLength_;
    const float f = blendExponent_ == 0.0f ? share : std::pow(share, blendExponent_);
    currentSpeed_ = startSpeed_ + (targetSpeed_ - startSpeed_) * f;
    blendElapsed_ += motionRate_ * step;
    if (blendElapsed_ > blendLength_) {
      currentSpeed_ = startSpeed_ = targetSpeed_;
      blendElapsed_ = blendLength_ = -1.0f;
    }
  }

  // 4. Turning.
  StepTurn(step);

  // 5. Auto-turn toward the target.
  StepAutoTurn();

  // 6. Walking.
  if (owner_->GetMovePath().IsActive()) {
    WalkPath(step);
  } else if (!IsFocus()) {
    WalkToDestination(step);
  } else if (!owner_->GetCondition().BlocksMovement()) {
    const Vector velocity = GetVelocity(step);
    position_.x += velocity.x;
    position_.y += velocity.y;
    position_.z += velocity.z;
  }

  // 7.
  KeepDistance(step);
}

void CharaMoveController::StepAutoTurn() {
  if (!IsFocus() || owner_->GetMainStatus().IsChanging() || (flags_ & kFlagAutoTurn) != 0) return;
  autoTurnWait_ += motionRate_;
  Vector target{};
  if (!FindTargetPosition(target)) return;
  const std::uint32_t toTarget = HeadingTo(target);
  const std::uint32_t away =
      Heading24::Difference(toTarget, static_cast<std::uint32_t>(heading_) & Heading24::kMask);
  if (away <= kAutoTurnFrom || away >= kAutoTurnFrom + kAutoTurnSpan) return;
  bool turn = false;
  if (autoTurnDelay_ > 0.0f) {
    turn = autoTurnWait_ >= autoTurnDelay_;
  } else if (callbacks_.isIdle) {
    callbacks_.isIdle(turn);
  }
  if (turn) AutoTurn(toTarget);
}

void CharaMoveController::KeepDistance(float step) {
  if (!IsFocus()) return;
  collisionFactor_ = 1.0f;
  Vector target{};
  const bool hasTarget = FindTargetPosition(target);
  if (hasTarget) {
    const float distance = MoveHorizontal(position_, target);
    const TalmereActor* actor = owner_->GetContainer()->FindActor(targetActor_);
    const auto* chara = dynamic_cast<const CharaActor*>(actor);
    const float reach = owner_->GetBodyRadius() + (chara != nullptr ? chara->GetBodyRadius() : 0.0f);
    if (reach > distance && distance < targetDistance_ && distance > 0.0f) {
      const float back = targetDistance_ / distance;
      position_.x = target.x + (position_.x - target.x) * back;
      position_.z = target.z + (position_.z - target.z) * back;
    } else {
      targetDistance_ = distance;
    }
  }
  const TalmereActor* other = hasTarget ? owner_->GetContainer()->FindActor(targetActor_) : nullptr;
  const std::uint64_t pair = FindCharacterHit(*owner_, other, kHitMargin);
  if (pair == 0) {
    collisionPair_ = 0;
    slowDown_ = 0.0f;
  } else if (pair != collisionPair_) {
    collisionPair_ = pair;
    slowDown_ = kCollisionSlowDown;
  }
  if (slowDown_ > 0.0f) {
    collisionFactor_ = 0.0f;
    slowDown_ -= motionRate_ * step;
  }
}

void CharaMoveController::SetTargetActor(std::uint32_t id) {
  targetActor_ = id;
  Vector target{};
  targetDistance_ = FindTargetPosition(target) ? MoveHorizontal(position_, target) : 0.0f;
}

void CharaMoveController::StepTurn(float step) {
  if (turnState_ == kTurnRunning) {
    const float share = turnLength_ > 0.0f ? turnElapsed_ / turnLength_ : 1.0f;
    const auto span = static_cast<float>(turnTarget_ - turnStart_);
    heading_ = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(turnStart_ + static_cast<std::int32_t>(share * span)) & Heading24::kMask);
    turnElapsed_ += motionRate_ * step;
    if (turnElapsed_ >= turnLength_ + 1.0f) {
      heading_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(turnTarget_) & Heading24::kMask);
      EndTurn();
    }
    return;
  }
  if (currentIndex_ == 0) return;
  const std::uint32_t c = DegreesToUnits(motionRate_ * kRateTurnDegreesPerFrame * step);
  const auto heading = static_cast<std::uint32_t>(heading_);
  const auto target = static_cast<std::uint32_t>(targetHeading_) & Heading24::kMask;
  const std::uint32_t d = Heading24::Difference(target, heading);
  std::uint32_t next = 0;
  if (d < c || d > Heading24::kFullTurn - c) {
    next = target;
  } else if (d < Heading24::kHalfTurn) {
    next = (heading + c) & Heading24::kMask;
  } else {
    next = (heading - c) & Heading24::kMask;
  }
  heading_ = static_cast<std::int32_t>(next);
  turnStart_ = heading_;
}

void CharaMoveController::ApplyToActor() {
  TraceCharaCall(owner_, "Move.ApplyToActor");
  const CharaConditionController& condition = owner_->GetCondition();
  // A held player's character keeps its place, a locked one its heading.
  const bool focus = IsFocus();
  if (!focus) {
    owner_->SetOnGround(position_);
  } else if (!condition.BlocksMovement()) {
    owner_->MoveOnGround(position_);
  }
  if (!focus || !condition.BlocksTurning()) owner_->SetHeading(Heading24::ToRadians(heading_));
}

Vector CharaMoveController::GetVelocity(float step) const {
  if (owner_->GetMoveFreeze() != 0) return {0.0f, 0.0f, 0.0f, 0.0f};
  float speed = currentSpeed_;
  if (IsFocus()) speed *= collisionFactor_;
  const float scale = globalSpeedFactor_ * speed * speedFactor2_ * step;
  return {moveDirection_.x * scale, moveDirection_.y * scale, moveDirection_.z * scale, 0.0f};
}

void CharaMoveController::Reevaluate() {
  TraceCharaCall(owner_, "Move.Reevaluate");
  // 1-2. Whether the character may move at all.
  bool mayMove = true;
  if (callbacks_.mayMove) callbacks_.mayMove(mayMove);
  if (displacementKind_ != 0) mayMove = false;
  const float lock = (flags_ & kFlagWalking) != 0 ? lockTimerB_ : lockTimerA_;
  if (lock > 0.0f) mayMove = false;
  if (owner_->GetCondition().BlocksMovement()) mayMove = false;
  if (!mayMove) {
    flags_ &= static_cast<std::uint8_t>(~kFlagKeepMoving);
    requestedIndex_ = 0;
  }
  // 3. A timed turn runs.
  if (turnState_ == kTurnRunning) {
    if (requestedIndex_ != 0) {
      if ((flags_ & kFlagAutoTurn) == 0) return;
      EndTurn();
    } else {
      if (currentIndex_ == 0) return;
      stopDuringTurn_ = true;
    }
  }
  // 4. The player's own request ends a target motion and pending effect work.
  if (requestedIndex_ != 0) {
    lastRequestedIndex_ = requestedIndex_;
    if (IsFocus()) {
      owner_->GetTargetMotion().Stop();
      owner_->GetSchEffectData().StopPendingWork();
    }
  }
  // 5.
  if (MoveLength(inputDirection_) > kInputMinLength) moveDirection_ = MoveNormalized(inputDirection_);
  const std::uint32_t walkHeading = HeadingOf(moveDirection_);
  // 6. The target actor's heading and side.
  Vector target{};
  const bool hasTarget = FindTargetPosition(target);
  std::int32_t side = Chara::Motion::kTargetAhead;
  if (hasTarget) {
    targetHeading_ = static_cast<std::int32_t>(HeadingTo(target));
    side = SideClass(Heading24::Difference(static_cast<std::uint32_t>(targetHeading_), walkHeading));
  }
  // 7.
  const bool changed = requestedIndex_ != currentIndex_;
  if (callbacks_.move) {
    callbacks_.move(moveDirection_, requestedIndex_, walkHeading, hasTarget, side,
                    static_cast<std::uint32_t>(targetHeading_), changed);
  }
  // 8. A new index.
  if (!changed) {
    stopDuringTurn_ = false;
    return;
  }
  const auto length = static_cast<std::int8_t>(current_.blendLength);
  const auto exponent = static_cast<std::int8_t>(current_.blendExponent);
  const auto requested = static_cast<std::size_t>(requestedIndex_);
  if (length < 1 || exponent < 1) {
    startSpeed_ = currentSpeed_;
    currentIndex_ = requestedIndex_;
    targetSpeed_ = speeds_[requested];
    blendElapsed_ = 0.0f;
    blendLength_ = kDefaultBlendLength;
    blendExponent_ = kDefaultBlendExponent;
    if (currentIndex_ == 0) {
      autoTurnWait_ = 0.0f;
      autoTurnDelay_ = kDefaultStopWait;
    }
  } else if (pendingIndex_ >= 0) {
    if (callbacks_.loopSync) callbacks_.loopSync(pendingIndex_);
    pendingIndex_ = -1;
    currentIndex_ = requestedIndex_;
    targetSpeed_ = startSpeed_ = currentSpeed_ = speeds_[requested];
    blendElapsed_ = blendLength_ = -1.0f;
  } else {
    currentIndex_ = requestedIndex_;
    targetSpeed_ = speeds_[requested];
    blendElapsed_ = 0.0f;
    blendLength_ = static_cast<float>(length);
    blendExponent_ = static_cast<float>(exponent) / 10.0f;
    startSpeed_ = (current_.startSpeed & kStartFromCurrent) != 0
                      ? currentSpeed_
                      : static_cast<float>(current_.startSpeed) / 10.0f / kMoveFramesPerSecond;
    if (currentIndex_ == 0) {
      autoTurnWait_ = 0.0f;
      autoTurnDelay_ = static_cast<float>(current_.stopWait);
    }
  }
  if (stopDuringTurn_ && blendLength_ > 0.0f) {
    blendLength_ = kStopTurnBlendLength;
    targetSpeed_ = 0.0f;
    blendExponent_ = kStopTurnBlendExponent;
  }
  stopDuringTurn_ = false;
  timeInMove_ = 0.0f;
}

void CharaMoveController::StopInPlace() {
  requestedIndex_ = lastRequestedIndex_ = 0;
  const std::uint32_t heading = HeadingOf(moveDirection_);
  if (callbacks_.move) {
    callbacks_.move(moveDirection_, Chara::Motion::kGearStand, heading, false, Chara::Motion::kTargetAhead,
                    heading, currentIndex_ != 0);
  }
  if (currentIndex_ == 0) return;
  currentIndex_ = 0;
  targetSpeed_ = speeds_[0];
  startSpeed_ = currentSpeed_;
  blendElapsed_ = 0.0f;
  blendLength_ = static_cast<float>(current_.blendLength);
  blendExponent_ = static_cast<float>(current_.blendExponent) / 10.0f;
  timeInMove_ = 0.0f;
  autoTurnWait_ = 0.0f;
  autoTurnDelay_ = static_cast<float>(current_.stopWait);
}

void CharaMoveController::RequestMove(std::int32_t index) {
  if (IsKeepMoving()) return;
  if (index < 0 || static_cast<std::uint32_t>(index) >= kSpeedCount) return;
  if (AskMayMove()) requestedIndex_ = index;
}

void CharaMoveController::SetEndMotion(std::int32_t index) {
  if (AskMayMove()) pendingIndex_ = index;
}

void CharaMoveController::SetRequestedIndex(std::int32_t index) {
  TraceCharaCall(owner_, "Move.SetRequestedIndex");
  if (index < 0 || static_cast<std::uint32_t>(index) >= kSpeedCount) return;
  requestedIndex_ = index;
}

void CharaMoveController::SetKeepMoving(bool on) {
  TraceCharaCall(owner_, on ? "Move.SetKeepMoving.On" : "Move.SetKeepMoving.Off");
  if (on) {
    flags_ |= kFlagKeepMoving;
    return;
  }
  flags_ &= static_cast<std::uint8_t>(~kFlagKeepMoving);
  RequestMove(0);
  Reevaluate();
}

void CharaMoveController::FilterVelocity(const Vector& direction) {
  if (!AskMayMove()) return;
  Vector result = direction;
  if (IsKeepMoving()) {
    const Vector unit = MoveNormalized(direction);
    const float dot = unit.x * moveDirection_.x + unit.y * moveDirection_.y + unit.z * moveDirection_.z;
    if (dot < kKeepMovingReverse) {
      SetKeepMoving(false);
      return;
    }
    result = MoveNormalized({kKeepMovingBlend * direction.x + moveDirection_.x,
                             kKeepMovingBlend * direction.y + moveDirection_.y,
                             kKeepMovingBlend * direction.z + moveDirection_.z, 0.0f});
  }
  inputDirection_ = result;
}

void CharaMoveController::BeginTurn(std::uint32_t heading, bool flag, bool waitForEnd) {
  if (moveEndWait_ > 0.0f) {
    moveEndWait_ = 0.0f;
    owner_->SendEvent(CharaCommand::kEventMoveEnd, nullptr, 0);
  }
  const auto current = static_cast<std::uint32_t>(heading_) & Heading24::kMask;
  const std::uint32_t d = Heading24::Difference(heading, current);
  const std::int32_t turnClass = Heading24::TurnClass(d);
  if (callbacks_.turn)
    callbacks_.turn(turnClass, flag ? Chara::Motion::kTurnTypeMode2 : Chara::Motion::kTurnTypePlain);
  // Negative classes turn forward by d, positive ones backward by a full
  // turn less d.
  turnStart_ = static_cast<std::int32_t>(current);
  turnTarget_ = turnClass < 0 ? static_cast<std::int32_t>(current + d)
                              : static_cast<std::int32_t>(current + d) -
                                    static_cast<std::int32_t>(Heading24::kFullTurn);
  turnState_ = kTurnRunning;
  turnElapsed_ = 0.0f;
  turnLength_ = static_cast<float>(current_.packed & kTurnLengthMask);
  if (turnLength_ < kMinTurnLength) turnLength_ = kMinTurnLength;
  if (waitForEnd) moveEndWait_ = turnLength_;
}

void CharaMoveController::StartTurn(float heading, bool commandTurn, bool flag, bool waitForEnd) {
  TraceCharaCall(owner_, "Move.StartTurn");
  const std::uint32_t units = Heading24::FromRadians(heading);
  if (commandTurn) {
    flags_ |= kFlagCommandTurn;
    savedHeading_ = Heading24::ToRadians(targetHeading_);
  } else {
    targetHeading_ = static_cast<std::int32_t>(units);
  }
  BeginTurn(units, flag, waitForEnd);
}

void CharaMoveController::EndTurn() {
  if (turnState_ != kTurnRunning) return;
  flags_ &= static_cast<std::uint8_t>(~kFlagAutoTurn);
  turnStart_ = turnTarget_ = heading_;
  turnElapsed_ = turnLength_ = 0.0f;
  turnState_ = kTurnFinished;
}

void CharaMoveController::CancelCommandTurn() {
  TraceCharaCall(owner_, "Move.CancelCommandTurn");
  flags_ &= static_cast<std::uint8_t>(~kFlagCommandTurn);
  const std::uint32_t saved = Heading24::FromRadians(savedHeading_);
  const std::uint32_t d = Heading24::Difference(saved, static_cast<std::uint32_t>(targetHeading_));
  if (d > kCancelTolerance && d < kCancelToleranceBack) {
    targetHeading_ = static_cast<std::int32_t>(saved);
    BeginTurn(saved, false, false);
  } else {
    owner_->SendEvent(CharaCommand::kEventMoveEnd, nullptr, 0);
  }
}

bool CharaMoveController::AutoTurn(std::uint32_t heading) {
  targetHeading_ = static_cast<std::int32_t>(heading & Heading24::kMask);
  BeginTurn(heading & Heading24::kMask, false, false);
  flags_ |= kFlagAutoTurn;
  autoTurnWait_ = autoTurnDelay_ = -1.0f;
  return true;
}

void CharaMoveController::SetPosition(const Vector& position) {
  TraceCharaCall(owner_, "Move.SetPosition");
  owner_->GetMainStatus().Refresh(false);
  FullReset();
  position_ = position;
  position_.w = 1.0f;
  destination_ = anchor_ = position_;
  owner_->SetPosition(position_);
}

void CharaMoveController::SetHeading(float heading) {
  TraceCharaCall(owner_, "Move.SetHeading");
  flags_ &= static_cast<std::uint8_t>(~kFlagAutoTurn);
  moveState_ = kStanding;
  stuckTime_ = walkingTime_ = 0.0f;
  heading_ = targetHeading_ = turnStart_ = turnTarget_ =
      static_cast<std::int32_t>(Heading24::FromRadians(heading));
  turnState_ = kTurnNone;
  turnElapsed_ = turnLength_ = 0.0f;
  owner_->SetHeading(heading);
}

void CharaMoveController::SetTargetHeading(float heading) {
  TraceCharaCall(owner_, "Move.SetTargetHeading");
  savedHeading_ = heading;
  if ((flags_ & kFlagCommandTurn) != 0) return;
  targetHeading_ = static_cast<std::int32_t>(Heading24::FromRadians(heading));
  if (moveState_ == kNeverMoved) moveState_ = kStanding;
}

void CharaMoveController::SetDestination(const Vector& destination) {
  TraceCharaCall(owner_, "Move.SetDestination");
  const Vector d{destination.x - destination_.x, destination.y - destination_.y,
                 destination.z - destination_.z, 0.0f};
  if (!(MoveLength(d) > kDestinationMoved)) return;
  destination_ = destination;
  destination_.w = 1.0f;
  if (moveState_ == kNeverMoved) moveState_ = kStanding;
}

void CharaMoveController::SetMoveEndMotion(std::int32_t index) {
  TraceCharaCall(owner_, "Move.SetMoveEndMotion");
  moveEndIndex_ = index;
}

void CharaMoveController::SetSpeed(std::uint32_t index, float speed, float base) {
  TraceCharaCall(owner_, "Move.SetSpeed");
  if (index >= kSpeedCount) return;
  speeds_[index] = speed;
  if (base >= 0.0f) baseSpeeds_[index] = base;
  if (static_cast<std::int32_t>(index) != currentIndex_) return;
  if (blendElapsed_ >= 0.0f) {
    targetSpeed_ = speed;
  } else {
    targetSpeed_ = startSpeed_ = currentSpeed_ = speed;
  }
}

void CharaMoveController::SetSpeedEntry(std::int32_t index, float speed) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= kSpeedCount) return;
  speeds_[static_cast<std::size_t>(index)] = speed;
}

void CharaMoveController::RestoreBaseSpeeds() {
  for (std::uint32_t i = 0; i < kBaseSpeedDefaults; ++i) speeds_[i] = baseSpeeds_[i];
}

void CharaMoveController::SetLockTimerA(float value) {
  TraceCharaCall(owner_, "Move.SetLockTimerA");
  lockTimerA_ = value;
}

void CharaMoveController::SetLockTimerB(float value) {
  TraceCharaCall(owner_, "Move.SetLockTimerB");
  lockTimerB_ = value;
}

void CharaMoveController::StartDisplacement(std::int32_t kind, const Vector& vector, std::int32_t frames) {
  TraceCharaCall(owner_, "Move.StartDisplacement");
  if (kind < 1 || kind > 4) return;
  owner_->GetTargetMotion().SetActive(false);
  displacementStart_ = position_;
  displacementStart_.w = 1.0f;
  Vector offset = vector;
  if (kind == 2 || kind == 3) {
    // Row vector times the rotation about y with rows (cos a, 0, -sin a),
    // (0, 1, 0), (sin a, 0, cos a): a = -90 degrees for kind 2, +90 for 3.
    const float sinA = kind == 2 ? -1.0f : 1.0f;
    offset = {vector.z * sinA, vector.y, -vector.x * sinA, vector.w};
  }
  displacementEnd_ = {displacementStart_.x + offset.x, displacementStart_.y + offset.y,
                      displacementStart_.z + offset.z, 1.0f};
  if (kind == 4) {
    displacementFrames_ = static_cast<float>(frames < 1 ? 1 : frames);
    displacementStart_ = {(displacementEnd_.x - position_.x) / displacementFrames_,
                          (displacementEnd_.y - position_.y) / displacementFrames_,
                          (displacementEnd_.z - position_.z) / displacementFrames_, 0.0f};
  }
  displacementKind_ = kind;
}

void CharaMoveController::SelectTemplate(const CharaMoveTemplate* moveTemplate) {
  previous_ = current_;
  current_ = moveTemplate != nullptr ? *moveTemplate : CharaMoveTemplate{};
  if (turnState_ == kTurnFinished) turnState_ = kTurnNone;
}

namespace {

// A name field: at most 16 bytes, not always terminated.
std::string FieldText(const char (&field)[Cib::kNameFieldSize]) {
  return std::string(field, strnlen(field, Cib::kNameFieldSize));
}

CharaMoveTemplate ToMoveTemplate(const Cib::MotionTemplate& entry) {
  CharaMoveTemplate out;
  out.blendLength = entry.blendLength;
  out.blendExponent = entry.blendExponent;
  out.startSpeed = entry.startSpeed;
  out.stopWait = entry.waitAfterStop;
  out.packed = entry.packed;
  return out;
}

}  // namespace

void CharaMoveController::StoreTemplates(const Cib::Cibm& records) {
  for (std::int32_t i = 0; i < records.GetCount(); ++i) {
    Cib::MotionTemplate entry;
    records.GetTemplate(static_cast<std::uint32_t>(i), entry);
    const std::string name = FieldText(entry.name);
    templates_[name] = entry;
    if (!currentName_.empty() && name == currentName_) current_ = ToMoveTemplate(entry);
  }
}

void CharaMoveController::SelectTemplate(const char* name) {
  const auto found = name != nullptr
                         ? templates_.find(std::string_view(name, strnlen(name, Cib::kNameFieldSize)))
                         : templates_.end();
  currentName_ = found != templates_.end() ? found->first : std::string();
  if (found == templates_.end()) {
    SelectTemplate(static_cast<const CharaMoveTemplate*>(nullptr));
    return;
  }
  const CharaMoveTemplate chosen = ToMoveTemplate(found->second);
  SelectTemplate(&chosen);
}

bool CharaMoveController::FindAlternateName(const char* name, char (&out)[Cib::kNameFieldSize]) const {
  if (name == nullptr) return false;
  const auto found = templates_.find(std::string_view(name, strnlen(name, Cib::kNameFieldSize)));
  if (found == templates_.end()) return false;
  std::memcpy(out, found->second.secondName, Cib::kNameFieldSize);
  return true;
}

bool CharaMoveController::FindTemplate(const char* name, Cib::MotionTemplate& out) const {
  if (name == nullptr) return false;
  const auto found = templates_.find(std::string_view(name, strnlen(name, Cib::kNameFieldSize)));
  if (found == templates_.end()) return false;
  out = found->second;
  return true;
}

void CharaMoveController::GenerateSlowDown(const Vector& end) {
  points_.clear();
  pointTime_ = 0.0f;
  const auto frames = static_cast<std::int32_t>(std::floor(blendLength_ + 0.5f));
  std::vector<float> covered;
  float sum = 0.0f;
  for (std::int32_t k = 0; k < frames; ++k) {
    const float share = static_cast<float>(k) / blendLength_;
    const float f = blendExponent_ == 0.0f ? share : std::pow(share, blendExponent_);
    const float speed = startSpeed_ + (targetSpeed_ - startSpeed_) * f;
    covered.push_back(speed);
    sum += speed;
  }
  const Vector toEnd{end.x - position_.x, end.y - position_.y, end.z - position_.z, 0.0f};
  const float remaining = MoveLength(toEnd);
  const Vector direction = MoveNormalized(toEnd);
  const float scale = sum > 0.0f ? remaining / sum : 0.0f;
  float along = 0.0f;
  for (const float step : covered) {
    points_.push_back({position_.x + direction.x * along, position_.y + direction.y * along,
                       position_.z + direction.z * along, 1.0f});
    along += step * scale;
  }
  Vector last = end;
  last.w = 1.0f;
  points_.push_back(last);
}

bool CharaMoveController::FollowPoints(float step) {
  const float t = pointTime_;
  const auto index = static_cast<std::size_t>(t);
  if (static_cast<float>(index) + 1.0f < static_cast<float>(points_.size())) {
    const float fraction = t - static_cast<float>(index);
    const Vector& a = points_[index];
    const Vector& b = points_[index + 1];
    position_ = {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction, a.z + (b.z - a.z) * fraction,
                 1.0f};
    pointTime_ += step;
    return false;
  }
  if (!points_.empty()) position_ = points_.back();
  return true;
}

void CharaMoveController::WalkToDestination(float step) {
  switch (moveState_) {
    case kStartWalking: {
      walkingTime_ += motionRate_;
      const Vector toDestination{destination_.x - position_.x, destination_.y - position_.y,
                                 destination_.z - position_.z, 0.0f};
      toDestination_ = MoveNormalized(toDestination);
      const Vector flat{toDestination_.x, 0.0f, toDestination_.z, 0.0f};
      if (currentIndex_ != 0 && MoveHorizontal(position_, destination_) <= arrivalDistance_) {
        RequestMove(0);
        FilterVelocity(flat);
        Reevaluate();
        GenerateSlowDown(destination_);
        moveState_ = kFollowPoints;
      } else {
        RequestMove(moveEndIndex_);
        FilterVelocity(flat);
        Reevaluate();
        const Vector velocity = GetVelocity(step);
        position_.x += velocity.x;
        position_.y += velocity.y;
        position_.z += velocity.z;
        lastSpeed_ = currentSpeed_;
      }
      break;
    }
    case kFollowPoints:
      if (FollowPoints(step)) moveState_ = kStanding;
      break;
    case kStanding:
      Stand();
      break;
    default:
      break;
  }
}

void CharaMoveController::Stand() {
  const float distance = MoveHorizontal(position_, destination_);
  if (distance > kStuckDistance) stuckTime_ += motionRate_;
  if (stuckTime_ > kStuckFrames || distance > kRestartDistance) {
    stuckTime_ = walkingTime_ = 0.0f;
    anchor_ = position_;
    moveState_ = kStartWalking;
    return;
  }
  if (turnState_ == kTurnRunning || (flags_ & kFlagCommandTurn) != 0) return;
  const auto heading = static_cast<std::uint32_t>(heading_);
  const auto target = static_cast<std::uint32_t>(targetHeading_) & Heading24::kMask;
  const std::uint32_t d = Heading24::Difference(target, heading);
  if (d < kAlignSnap || d > kAlignSnapBack) {
    heading_ = static_cast<std::int32_t>(target);
  } else if (d < kAlignTurn) {
    heading_ = static_cast<std::int32_t>((heading + kAlignStep) & Heading24::kMask);
  } else if (d > Heading24::kFullTurn - kAlignTurn) {
    heading_ = static_cast<std::int32_t>((heading - kAlignStep) & Heading24::kMask);
  } else {
    BeginTurn(target, false, false);
  }
}

void CharaMoveController::WalkPath(float step) {
  CharaMovePath& path = owner_->GetMovePath();
  switch (path.GetState()) {
    case CharaMovePath::kStarted:
    case CharaMovePath::kWalking: {
      moveDirection_ = path.GetDirection();
      moveEndIndex_ = path.GetMoveIndex();
      Vector direction = path.GetDirection();
      if (!path.IsFullDirection()) direction.y = 0.0f;
      FilterVelocity(direction);
      RequestMove(moveEndIndex_);
      Reevaluate();
      if (path.GetState() == CharaMovePath::kStarted) path.SetArrival(arrivalDistance_);
      // The walk along the path moves the character in the path's direction.
      const Vector velocity = GetVelocity(step);
      position_.x += velocity.x;
      position_.y += velocity.y;
      position_.z += velocity.z;
      lastSpeed_ = currentSpeed_;
      break;
    }
    case CharaMovePath::kArrived: {
      const Vector& end = path.GetEndPoint();
      const Vector toEnd = MoveNormalized({end.x - position_.x, 0.0f, end.z - position_.z, 0.0f});
      RequestMove(0);
      FilterVelocity(toEnd);
      Reevaluate();
      GenerateSlowDown(end);
      path.SetState(CharaMovePath::kSlowingDown);
      break;
    }
    case CharaMovePath::kSlowingDown:
      if (FollowPoints(step)) {
        path.Clear();
        destination_ = anchor_ = position_;
        targetHeading_ = heading_;
        stuckTime_ = walkingTime_ = 0.0f;
        moveState_ = kStanding;
      }
      break;
    default:
      break;
  }
}

}  // namespace Application::Scene::Actor::Chara::Core
