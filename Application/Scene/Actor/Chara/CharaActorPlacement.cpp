// The character's placements on the ground and its ground probe.

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

namespace {

// Probe lengths below the feet when no range is set.
constexpr float kProbeLength = 10.0f;
constexpr float kFocusProbeLength = 5.0f;
// The ray starts this far above the feet (and is that much longer).
constexpr float kProbeLift = 2.0f;
// The hover of the main status; statuses that hover come with it.
constexpr float kHoverHeight = 0.0f;
// Analog input magnitudes: at rest up to kAtRest, running from kFullTilt;
// walking in between after kWalkDelay frames.
constexpr float kAtRest = 0.01f;
constexpr float kFullTilt = 0.99f;
constexpr float kWalkDelay = 3.0f;
constexpr std::int32_t kIndexStand = 0;
constexpr std::int32_t kIndexWalk = 1;
constexpr std::int32_t kIndexRun = 2;

}  // namespace

void CharaActor::MovePosition(const Vector& position) {
  if (ground_ == nullptr) return;
  Vector current{};
  GetPosition(current);
  PlaceAt({position.x, current.y, position.z, 1.0f});
}

void CharaActor::MoveOnGround(const Vector& position) {
  if (ground_ == nullptr) return;
  Vector current{};
  GetPosition(current);
  Vector placed = position;
  placed.y = current.y;
  CharaGroundHit hit;
  const bool wasOnGround = GetStateBit(kOnGround);
  const bool onGround = GroundTest(position, hit);
  // Standing on ground already, a step up is not taken.
  if (onGround && !(wasOnGround && hit.position.y >= current.y)) placed.y = hit.position.y;
  SetStateBit(kOnGround, onGround);
  PlaceAt(placed);
}

void CharaActor::SetOnGround(const Vector& position) {
  if (ground_ == nullptr) return;
  Vector current{};
  GetPosition(current);
  Vector placed = position;
  placed.y = current.y;
  CharaGroundHit hit;
  const bool onGround = GroundTest(position, hit);
  if (onGround) placed.y = hit.position.y + kHoverHeight;
  SetStateBit(kOnGround, onGround);
  TalmereActor::SetPosition(placed);
}

bool CharaActor::GroundTest(const Vector& position, CharaGroundHit& hit) {
  if (ground_ == nullptr || !ground_->CanProbe(position)) return false;
  float length = probeRange_;
  if (length == 0.0f) length = IsFocusActor() ? kFocusProbeLength : kProbeLength;
  const Vector origin{position.x, position.y + kProbeLift, position.z, 1.0f};
  return ground_->CastRay(origin, {0.0f, -1.0f, 0.0f, 0.0f}, length + kProbeLift, hit);
}

void CharaActor::ChooseAnalogMoveIndex(float magnitude, float delta) {
  // The battle stance's indices come with the main status controller.
  std::int32_t index = kIndexStand;
  if (magnitude <= kAtRest) {
    analogWalkDelay_ = 0.0f;
  } else if (magnitude >= kFullTilt) {
    index = kIndexRun;
    analogWalkDelay_ = 0.0f;
  } else if (analogWalkDelay_ >= kWalkDelay) {
    index = kIndexWalk;
  } else {
    analogWalkDelay_ += delta;
    return;
  }
  if (index != move_.GetCurrentMoveIndex()) move_.RequestMove(index);
}

void CharaActor::SetProbeRangeAndSnap(float range) {
  probeRange_ = range;
  Vector position{};
  GetPosition(position);
  SetOnGround(position);
}

}  // namespace Application::Scene::Actor::Chara
