#include "Application/Scene/Actor/Camera/CameraActorContextTPS_Lock.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

namespace {

constexpr float kLockBlendPerFrame = 0.3f;
constexpr float kSettlePerFrame = 0.2f;
constexpr float kYawPerFrame = 0.1f;
constexpr float kLockDistancePerFrame = 0.1f;  // frames / 10
constexpr float kMoveThreshold = 0.001f;
constexpr float kNearShare = 0.3f;
constexpr float kShareSpan = 0.6f;
constexpr float kOrbitRange = 15.0f;
constexpr float kLongestStep = 3.0f;
constexpr float kStepSpan = 2.0f;
const Vector kUp{0.0f, 1.0f, 0.0f, 0.0f};

// Refreshes a stored point from the character unless a cut binds it; true
// when it moved.
bool Refresh(Vector& stored, const ICameraCharacter& character, const Vector& fresh) {
  if (character.IsBoundToCut()) return false;
  if (Length3(Sub(fresh, stored)) <= kMoveThreshold) return false;
  stored = fresh;
  return true;
}

}  // namespace

Vector CameraActorContextTPS_Lock::LookPoint() const {
  const float share = std::fabs(yawOffset_) / kMaximumYawOffset * kShareSpan + kNearShare;
  Vector look = Add(targetPoint_, Scale(Sub(headPoint_, targetPoint_), share));
  look.w = 1.0f;
  return look;
}

Vector CameraActorContextTPS_Lock::OrbitEye() const {
  const Vector d = Normalize3(Sub(headPoint_, targetPoint_));
  Vector u = Normalize3(Cross(d, Cross(d, kUp)));
  u = Scale(u, -1.0f);
  Vector eye = Add(headPoint_, RotateAbout(Scale(d, distance_), u, yawOffset_));
  eye.w = 1.0f;
  return eye;
}

Vector CameraActorContextTPS_Lock::Constrain(const Vector& k) const {
  const Vector look = LookPoint();
  const Vector orbit = OrbitEye();
  const float r = Length3(Sub(orbit, look));
  Vector candidate = Add(look, Scale(Normalize3(k), r));
  const float s = kLongestStep - kStepSpan * std::clamp(r / kOrbitRange, 0.0f, 1.0f);
  if (Length3(Sub(candidate, orbit)) > s) candidate = Add(orbit, Scale(Normalize3(Sub(candidate, orbit)), s));
  const float orbitReach = Length3(Sub(orbit, look));
  if (orbitReach > Length3(Sub(candidate, look)))
    candidate = Add(look, Scale(Normalize3(Sub(candidate, look)), orbitReach));
  candidate.w = 1.0f;
  return candidate;
}

void CameraActorContextTPS_Lock::Update(ICameraContextHost& camera, float frames) {
  if (camera.GetTargetActor() != character_ || camera.GetLockOnTarget() != lockOnTarget_) Reset(camera);
  CameraInput& input = camera.GetCameraInput();
  if (character_ && lockOnTarget_) {
    bool changed = Refresh(headPoint_, *character_, character_->GetHeadPosition());
    changed = Refresh(targetPoint_, *lockOnTarget_, lockOnTarget_->GetLockOnPoint()) || changed;
    if (changed || static_cast<std::uint8_t>(changed ? 1 : 0) != dirty_ || input.horizontalAxis != 0 ||
        input.verticalAxis != 0) {
      dirty_ = 0;
      Step(camera, frames);
    }
  }
  const float blend = Rate(kLockBlendPerFrame, frames);
  currentEye_ = Lerp(currentEye_, desiredEye_, blend);
  currentLookAt_ = Lerp(currentLookAt_, desiredLookAt_, blend);
  input.desiredLookAt = currentLookAt_;
  input.desiredEye = currentEye_;
}

bool CameraActorContextTPS_Lock::Step(ICameraContextHost& camera, float frames) {
  const CameraInput& input = camera.GetCameraInput();
  float h = static_cast<float>(input.horizontalAxis) / CameraInput::kFullDeflection;
  if (input.options & CameraInput::kInvertHorizontalThirdPerson) h = -h;
  float v = static_cast<float>(input.verticalAxis) / CameraInput::kFullDeflection;
  if (input.buttons & CameraInput::kInvertVerticalThirdPerson) v = -v;

  const Vector look = LookPoint();
  const Vector e = Sub(desiredEye_, look);
  const float n = Length3(e);
  const Vector side = Normalize3(Cross(e, kUp));
  if (v != 0.0f && n > 0.0f) desiredEye_ = Sub(desiredEye_, Scale(kUp, v * frames / n));
  if (h != 0.0f) {
    if (n > 0.0f) desiredEye_ = Sub(desiredEye_, Scale(side, h * frames / n));
    yawOffset_ = std::clamp(yawOffset_ + h * kYawPerFrame * frames, -kMaximumYawOffset, kMaximumYawOffset);
    dirty_ = 1;
  } else if (yawOffset_ < -kRestingYawOffset || yawOffset_ > kRestingYawOffset) {
    const float target = yawOffset_ < 0.0f ? -kRestingYawOffset : kRestingYawOffset;
    yawOffset_ += std::min((target - yawOffset_) * Rate(kSettlePerFrame, frames), frames);
    dirty_ = 1;
  }
  if (input.buttons & CameraInput::kZoomIn) distance_ -= frames * kLockDistancePerFrame;
  if (input.buttons & CameraInput::kZoomOut) distance_ += frames * kLockDistancePerFrame;
  distance_ = std::clamp(distance_, kMinimumDistance, kMaximumDistance);

  Vector candidate = Constrain(Sub(desiredEye_, look));
  Vector hit{}, normal{};
  if (camera.RaycastScene(candidate, Add(candidate, Vector{0.0f, -kGroundClearance, 0.0f, 0.0f}), hit,
                          normal))
    candidate = Add(hit, Vector{0.0f, kGroundClearance, 0.0f, 0.0f});
  const bool blocked = camera.SweepSphereScene(headPoint_, candidate, kBodyRadius, hit, normal);
  desiredEye_ = blocked ? Add(hit, Scale(normal, kBodyRadius)) : candidate;
  desiredEye_.w = 1.0f;
  desiredLookAt_ = look;
  return blocked;
}

void CameraActorContextTPS_Lock::OnEnter(ICameraContextHost& camera, int) {
  Reset(camera);
}

void CameraActorContextTPS_Lock::Reset(ICameraContextHost& camera) {
  CameraInput& input = camera.GetCameraInput();
  yawOffset_ = 0.0f;
  distance_ = kMinimumDistance;
  character_ = camera.GetTargetActor();
  lockOnTarget_ = camera.GetLockOnTarget();
  currentEye_ = desiredEye_ = input.desiredEye;
  dirty_ = 1;
  if (character_ && lockOnTarget_) {
    headPoint_ = character_->GetHeadPosition();
    targetPoint_ = lockOnTarget_->GetLockOnPoint();
    currentLookAt_ = desiredLookAt_ = LookPoint();
    return;
  }
  character_ = nullptr;
  lockOnTarget_ = nullptr;
  currentLookAt_ = desiredLookAt_ = input.desiredLookAt;
}

void CameraActorContextTPS_Lock::OverrideHeading(float* heading) {
  if (heading) *heading = std::atan2(targetPoint_.x - headPoint_.x, targetPoint_.z - headPoint_.z);
}

}  // namespace Application::Scene::Actor::Camera
