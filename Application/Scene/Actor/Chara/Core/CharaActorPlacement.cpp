// The character's placements on the ground and its ground probe.

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

#include <cmath>

#include "Application/Scene/Actor/Chara/Core/CharaBodyHit.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// Probe lengths below the feet when no range is set.
constexpr float kProbeLength = 10.0f;
constexpr float kFocusProbeLength = 5.0f;
// The ray starts this far above the feet (and is that much longer).
constexpr float kProbeLift = 2.0f;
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
  Chara::Lighting::CharaGroundHit hit;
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
  Chara::Lighting::CharaGroundHit hit;
  const bool onGround = GroundTest(position, hit);
  // A hovering status keeps its height above the ground it finds.
  if (onGround) placed.y = hit.position.y + GetMainStatus().GetHoverHeight();
  SetStateBit(kOnGround, onGround);
  TalmereActor::SetPosition(placed);
}

bool CharaActor::GroundTest(const Vector& position, Chara::Lighting::CharaGroundHit& hit) {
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

float CharaActor::GetBodyRadius() const {
  if (cibb_ == nullptr) return 0.0f;
  Vector scale{};
  GetScale(scale);
  return cibb_->GetBodyRadius() * scale.y;
}

float CharaActor::GetHitPointRadius(std::uint32_t index) const {
  if (cibb_ == nullptr) return 0.0f;
  Vector scale{};
  GetScale(scale);
  return cibb_->GetHitPointRadius(index) * scale.y;
}

namespace {

float PointDistance(const CharaActor::Vector& a, const CharaActor::Vector& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A part of radius r at distance d overlaps with the margin s when
// (r + s)^2 > d^2; the nearer overlap (the smaller gap d - (r + s)) wins.
void TakeNearer(float radius, float distance, float margin, std::uint32_t part, const CharaActor* chara,
                float& bestGap, CharaBodyHit& hit) {
  const float reach = radius + margin;
  if (!(reach * reach > distance * distance)) return;
  const float gap = distance - reach;
  if (gap < bestGap) {
    bestGap = gap;
    hit.part = part;
    hit.chara = chara;
  }
}

}  // namespace

void CharaActor::HitTest(const Vector& point, float margin, float& bestGap, CharaBodyHit& hit) const {
  if (cibb_ == nullptr) return;
  const float body = GetBodyRadius();
  if (body > 0.0f) {
    Vector position{};
    GetPosition(position);
    TakeNearer(body, PointDistance(point, position), margin, CharaBodyHit::kBodyPart, this, bestGap, hit);
  }
  for (std::uint32_t i = 0; i < kHitPointCount; ++i) {
    const std::int32_t locator = hitPoints_[i];
    const float radius = GetHitPointRadius(i);
    // Locator ids count joints from 0; a hit point the model lacks is missing
    // (negative) and is skipped whatever its radius.
    if (locator < 0 || !(radius > 0.0f)) continue;
    Matrix world{};
    hierarchy_.GetLocatorWorldMatrix(world, locator);
    const Vector at{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
    TakeNearer(radius, PointDistance(point, at), margin, i, this, bestGap, hit);
  }
}

namespace {

// Camera locator slots in member order.
constexpr std::int32_t kSlotInterestHigh = 0;
constexpr std::int32_t kSlotInterestLow = 1;
constexpr std::int32_t kSlotHead = 2;
constexpr std::int32_t kSlotFace = 3;
constexpr std::int32_t kSlotEye = 4;
constexpr std::int32_t kSlotSitting = 5;
constexpr std::int32_t kSlotGround = 6;
constexpr std::int32_t kInterestBlend = -1;

bool IsGroundStatus(std::uint32_t status) {
  return status == 1 || status == 4 || status == 12;
}
bool IsSittingStatus(std::uint32_t status) {
  return status == 3 || status == 7 || status == 8 || status == 9;
}

}  // namespace

std::int32_t CharaActor::EyeLocatorSlot(std::uint32_t status) {
  if (IsGroundStatus(status)) return kSlotGround;
  if (IsSittingStatus(status)) return kSlotSitting;
  return kSlotEye;
}

std::int32_t CharaActor::InterestLocatorSlot(std::uint32_t status) {
  if (IsGroundStatus(status)) return kSlotGround;
  if (IsSittingStatus(status)) return kSlotHead;
  return kInterestBlend;
}

CharaActor::Vector CharaActor::TurnedOffset(const Vector& position, const Vector& angles,
                                            const Vector& offset) {
  Matrix turn{};
  turn.SetRotation({angles.x, angles.y, angles.z, 0.0f});
  Vector out{position.x, position.y, position.z, 1.0f};
  const float in[3] = {offset.x, offset.y, offset.z};
  for (int r = 0; r < 3; ++r) {
    out.x += in[r] * turn.m[r][0];
    out.y += in[r] * turn.m[r][1];
    out.z += in[r] * turn.m[r][2];
  }
  return out;
}

namespace {

CharaActor::Vector CameraPointOf(const CharaActor& chara, const CharaHierarchyController& hierarchy,
                                 std::int32_t locator) {
  CharaActor::Vector position{};
  chara.GetPosition(position);
  position.w = 1.0f;
  if (locator < 0) return position;
  CharaActor::Matrix local{};
  hierarchy.GetLocatorModelMatrix(local, locator);
  const auto* model = chara.GetModelObject();
  const CharaActor::Vector angles = model != nullptr ? model->GetRotation() : CharaActor::Vector{};
  return CharaActor::TurnedOffset(position, angles, {local.m[3][0], local.m[3][1], local.m[3][2], 0.0f});
}

}  // namespace

CharaActor::Vector CharaActor::GetFacePoint() const {
  return CameraPointOf(*this, hierarchy_, cameraLocators_[kSlotFace]);
}

CharaActor::Vector CharaActor::GetHeadPoint() const {
  return CameraPointOf(*this, hierarchy_, cameraLocators_[kSlotHead]);
}

CharaActor::Vector CharaActor::GetEyePoint() const {
  const auto slot = static_cast<std::size_t>(EyeLocatorSlot(mainStatus_.GetCurrentStatus()));
  return CameraPointOf(*this, hierarchy_, cameraLocators_[slot]);
}

CharaActor::Vector CharaActor::GetInterestPoint(float t) const {
  if (!IsSetUpComplete()) {
    Vector position{};
    GetPosition(position);
    position.w = 1.0f;
    return position;
  }
  const std::int32_t slot = InterestLocatorSlot(mainStatus_.GetCurrentStatus());
  if (slot != kInterestBlend)
    return CameraPointOf(*this, hierarchy_, cameraLocators_[static_cast<std::size_t>(slot)]);
  const Vector high = CameraPointOf(*this, hierarchy_, cameraLocators_[kSlotInterestHigh]);
  const Vector low = CameraPointOf(*this, hierarchy_, cameraLocators_[kSlotInterestLow]);
  return {high.x + t * (low.x - high.x), high.y + t * (low.y - high.y), high.z + t * (low.z - high.z), 1.0f};
}

}  // namespace Application::Scene::Actor::Chara::Core
