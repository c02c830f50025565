#include "Application/Scene/Actor/Camera/CameraActorContextTPS.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

namespace {

constexpr float kBlendPerFrame = 0.5f;
constexpr float kPullInStep = 0.2f;
constexpr float kZoomFramesPerStep = 45.0f;
constexpr float kHeightPerFrame = 0.15f;
constexpr float kTurnPerFrame = 0.05f;
constexpr float kSmallestTurnRadius = 0.1f;
constexpr float kPullInInput = 0.1f;
constexpr float kBodyClearanceLoss = 0.1f;
constexpr float kLowHeight = 0.3f;
constexpr float kFullBodyPoint = 1.0f;
constexpr std::int32_t kRunKind = 1;
constexpr std::int32_t kRideKind = 12;

float LookHeightFactor(const Vector& eye, const Vector& lookAt) {
  return (HorizontalLength(Sub(eye, lookAt)) - CameraActorContextTPS::kMinimumDistance) /
         CameraActorContextTPS::kDistanceSpan;
}

}  // namespace

void CameraActorContextTPS::Update(ICameraContextHost& camera, float frames) {
  if (camera.GetTargetActor() != character_) Reset(camera);
  if (!character_) {
    hasMoved_ = 0;
    settled_ = 1;
    return;
  }
  const Vector position = character_->GetPosition();
  if (Length3(Sub(position, lastPosition_)) > kJumpDistance) Reset(camera);
  const bool moved = Length3(Sub(position, lastPosition_)) > kMoveThreshold;
  verticalMovement_ = position.y - lastPosition_.y;
  const CameraInput& input = camera.GetCameraInput();
  const bool hasInput = (input.buttons & (CameraInput::kZoomIn | CameraInput::kZoomOut)) != 0 ||
                        input.horizontalAxis != 0 || input.verticalAxis != 0;
  lastPosition_ = position;
  if (moved || hasInput || static_cast<std::uint8_t>(hasInput ? 1 : 0) != (settled_ ? 1 : 0))
    Follow(camera, frames);
  const float blend = Rate(kBlendPerFrame, frames);
  currentEye_ = Lerp(currentEye_, desiredEye_, blend);
  currentLookAt_ = Lerp(currentLookAt_, desiredLookAt_, blend);
  if (moved) hasMoved_ = 1;
  CameraInput& out = camera.GetCameraInput();
  out.desiredLookAt = currentLookAt_;
  out.desiredEye = currentEye_;
}

void CameraActorContextTPS::Follow(ICameraContextHost& camera, float frames) {
  CameraInput& input = camera.GetCameraInput();
  float h = static_cast<float>(input.horizontalAxis) / CameraInput::kFullDeflection;
  if (input.options & CameraInput::kInvertHorizontalThirdPerson) h = -h;
  float v = static_cast<float>(input.verticalAxis) / CameraInput::kFullDeflection;
  if (input.buttons & CameraInput::kInvertVerticalThirdPerson) v = -v;

  const Vector look = character_->GetBodyPoint(lookHeight_);
  const Vector offset = Horizontal(Sub(desiredEye_, look));
  const std::int32_t kind = character_->GetMovementKind();
  if (kind == kRunKind || kind == kRideKind) {
    distance_ = input.maximumDistance;
  } else if (character_->KeepsCameraDistance()) {
    distance_ = Length3(offset);
  }
  Vector dir = Normalize3(offset);
  dir.w = 1.0f;
  if (pullIn_) {
    pullIn_ = 0;
    distance_ -= kPullInStep;
  }
  if (input.buttons & CameraInput::kZoomIn)
    input.thirdPersonZoom = std::clamp(input.thirdPersonZoom - frames / kZoomFramesPerStep, 0.0f, 1.0f);
  if (input.buttons & CameraInput::kZoomOut) {
    input.thirdPersonZoom = std::clamp(input.thirdPersonZoom + frames / kZoomFramesPerStep, 0.0f, 1.0f);
    distance_ = kZoomOutDistance;
  }
  height_ = std::clamp(height_ - v * kHeightPerFrame * frames, kLowestHeight, kHighestHeight);
  if (input.verticalAxis == 0) {
    const float q = Rate(kBlendPerFrame, frames);
    if (minimumHeight_ > height_) height_ += (minimumHeight_ - height_) * q;
    if (height_ > kCeilingHeight) height_ += (kCeilingHeight - height_) * q;
    if (height_ < kLowHeight && verticalMovement_ > 0.0f) {
      height_ -= verticalMovement_;
      height_ = std::max(height_, std::max(-distance_ / 6.0f, minimumHeight_));
    }
  }
  if (input.horizontalAxis != 0)
    dir = RotateY(dir, h * kTurnPerFrame * frames / std::max(Length3(dir), kSmallestTurnRadius));

  // A character that passed the camera reverses the direction: the camera
  // keeps its old direction, pulled in close, and skips the collision tests.
  const bool passed = Dot3(dir, direction_) <= 0.0f;
  if (passed) {
    dir = direction_;
    distance_ = kPulledInDistance;
  } else {
    distance_ = std::clamp(distance_, kMinimumDistance, std::max(kMinimumDistance, input.maximumDistance));
  }
  direction_ = dir;
  Vector eye = Add(look, Scale(dir, distance_));
  eye.y = look.y + height_;
  eye.w = 1.0f;

  if (!passed) {
    minimumHeight_ = kLowestHeight;
    settled_ = 1;
    Vector hit{}, normal{};
    if (camera.RaycastScene(eye, Add(eye, Vector{0.0f, -kGroundClearance, 0.0f, 0.0f}), hit, normal)) {
      if (hasMoved_) settled_ = 0;
      eye = Add(hit, Vector{0.0f, kGroundClearance, 0.0f, 0.0f});
      height_ = Sub(eye, look).y;
      pullIn_ = v > kPullInInput ? 1 : 0;
    }
    if (camera.RaycastScene(look, eye, hit, normal)) {
      if (hasMoved_) settled_ = 0;
      eye = Add(hit, Scale(Normalize3(Sub(look, eye)), kWallClearance));
      height_ = Sub(eye, look).y;
      distance_ = HorizontalLength(Sub(eye, look));
    }
    if (camera.SweepSphereScene(look, eye, kBodyRadius, hit, normal)) {
      if (hasMoved_) settled_ = 0;
      eye = Add(hit, Scale(normal, kBodyRadius));
      height_ = Sub(eye, look).y;
      distance_ = HorizontalLength(Sub(eye, look)) - kBodyClearanceLoss;
    }
    eye.w = 1.0f;
  }
  desiredEye_ = eye;
  desiredLookAt_ = look;
  lookHeight_ = LookHeightFactor(currentEye_, currentLookAt_);
}

void CameraActorContextTPS::OnEnter(ICameraContextHost& camera, int previousMode) {
  // From a first-person mode or a screen mode the camera starts behind the
  // character; from the other third-person mode it carries its view over.
  if (previousMode > 3 || (previousMode & 1) != 0) {
    Reset(camera);
    return;
  }
  character_ = camera.GetTargetActor();
  if (!character_) {
    NoTargetReset(camera);
    return;
  }
  CameraInput& input = camera.GetCameraInput();
  input.maximumDistance = kStartDistance;
  hasMoved_ = 0;
  verticalMovement_ = lookHeight_ = 0.0f;
  settled_ = 1;
  minimumHeight_ = kLowestHeight;
  distance_ = kStartDistance;
  lastPosition_ = character_->GetPosition();
  currentLookAt_ = character_->GetBodyPoint(kFullBodyPoint);
  currentEye_ = input.desiredEye;
  direction_ = Normalize3(Horizontal(Sub(currentEye_, currentLookAt_)));
}

void CameraActorContextTPS::Reset(ICameraContextHost& camera) {
  character_ = camera.GetTargetActor();
  if (!character_) {
    NoTargetReset(camera);
    return;
  }
  CameraInput& input = camera.GetCameraInput();
  input.maximumDistance = kStartDistance;
  distance_ = kStartDistance;
  height_ = kStartHeight;
  lookHeight_ = LookHeightFactor(currentEye_, currentLookAt_);
  hasMoved_ = 0;
  verticalMovement_ = minimumHeight_ = 0.0f;
  settled_ = 1;
  lastPosition_ = character_->GetPosition();
  currentLookAt_ = desiredLookAt_ = character_->GetBodyPoint(lookHeight_);
  const float yaw = character_->GetYaw();
  direction_ = Vector{-std::sin(yaw), 0.0f, -std::cos(yaw), 1.0f};
  Vector eye = Add(currentLookAt_, Scale(direction_, distance_));
  eye.y = currentLookAt_.y + kStartHeight;
  eye.w = 1.0f;
  currentEye_ = desiredEye_ = eye;
  input.desiredLookAt = currentLookAt_;
  input.desiredEye = currentEye_;
}

void CameraActorContextTPS::NoTargetReset(ICameraContextHost& camera) {
  CameraInput& input = camera.GetCameraInput();
  input.maximumDistance = kStartDistance;
  character_ = nullptr;
  direction_ = Vector{0.0f, 0.0f, 0.0f, 1.0f};
  currentEye_ = desiredEye_ = input.desiredEye;
  currentLookAt_ = desiredLookAt_ = lastPosition_ = input.desiredLookAt;
  height_ = Sub(currentEye_, currentLookAt_).y;
  distance_ = HorizontalLength(Sub(currentEye_, currentLookAt_));
  verticalMovement_ = minimumHeight_ = lookHeight_ = 0.0f;
  hasMoved_ = 0;
  settled_ = 1;
}

}  // namespace Application::Scene::Actor::Camera
