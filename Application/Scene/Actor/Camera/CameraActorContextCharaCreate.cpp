#include "Application/Scene/Actor/Camera/CameraActorContextCharaCreate.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

namespace {

constexpr float kFullTurn = 360.0f;
constexpr float kHalfTurn = 180.0f;
constexpr float kZoomAxisDivisor = 2000.0f;
constexpr float kZoomButtonPerFrame = 0.1f;
constexpr float kDistancePerFrame = 0.5f;
constexpr float kResetDistance = 5.0f;
constexpr float kResetRate = 0.5f;

float WrapDegrees(float degrees) {
  if (degrees < 0.0f) return degrees + kFullTurn;
  if (degrees > kFullTurn) return degrees - kFullTurn;
  return degrees;
}

// The third row of the rotation about y by the yaw: (sin, 0, cos).
Vector YawRow(float degrees) {
  const float radians = ToRadians(degrees);
  return Vector{std::sin(radians), 0.0f, std::cos(radians), 0.0f};
}

}  // namespace

ICameraCharacter* CameraActorContextCharaCreate::FindCharacter(ICameraContextHost& camera) const {
  return camera.FindActor(targetId_);
}

Vector CameraActorContextCharaCreate::FocusPoint(const ICameraCharacter& character) const {
  return focus_ == kFace ? character.GetFacePoint() : character.GetBodyPoint(kBodyFraction);
}

void CameraActorContextCharaCreate::Update(ICameraContextHost& camera, float frames) {
  ICameraCharacter* character = FindCharacter(camera);
  if (!character) return;
  CameraInput& input = camera.GetCameraInput();
  const float turn = static_cast<float>(input.horizontalAxis) / CameraInput::kFullDeflection * frames;
  targetDistance_ += static_cast<float>(input.zoomAxis) / kZoomAxisDivisor * frames;
  if (input.buttons & CameraInput::kZoomIn) targetDistance_ -= kZoomButtonPerFrame * frames;
  if (input.buttons & CameraInput::kZoomOut) targetDistance_ += kZoomButtonPerFrame * frames;
  targetDistance_ = std::clamp(targetDistance_, kMinimumDistance, kMaximumDistance);
  targetLookAt_ = FocusPoint(*character);
  currentDistance_ = Lerp(currentDistance_, targetDistance_, Rate(kDistancePerFrame, frames));
  // The frame count enters twice: 2.8 degrees per frame at full deflection
  // and one frame.
  yaw_ = WrapDegrees(yaw_ + turn * frames * kDegreesPerFrame);
  targetEye_ = Sub(targetLookAt_, Scale(YawRow(yaw_), currentDistance_));
  if (rate_ < kRateLimit) rate_ += kRateStep;
  const float blend = Rate(rate_, frames);
  currentLookAt_ = Lerp(currentLookAt_, targetLookAt_, blend);
  currentEye_ = Lerp(currentEye_, targetEye_, blend);
  input.desiredEye = currentEye_;
  input.desiredLookAt = currentLookAt_;
}

void CameraActorContextCharaCreate::OnEnter(ICameraContextHost& camera, int) {
  Reset(camera);
}

void CameraActorContextCharaCreate::Reset(ICameraContextHost& camera) {
  ICameraCharacter* character = FindCharacter(camera);
  if (!character) return;
  yaw_ = 0.0f;
  currentDistance_ = targetDistance_ = kResetDistance;
  rate_ = kResetRate;
  currentDistance_ = targetDistance_ = focus_ == kFace ? faceDistance_ : bodyDistance_;
  yaw_ = WrapDegrees(ToDegrees(character->GetYaw()) + kHalfTurn);
  targetEye_ = currentEye_ = Sub(targetLookAt_, Scale(YawRow(yaw_), currentDistance_));
  targetLookAt_ = currentLookAt_ = FocusPoint(*character);
}

void CameraActorContextCharaCreate::Refocus(ICameraContextHost& camera, Focus focus, float distance) {
  ICameraCharacter* character = FindCharacter(camera);
  if (!character) return;
  focus_ = focus;
  targetDistance_ = distance;
  rate_ = 0.0f;
  yaw_ = WrapDegrees(ToDegrees(character->GetYaw()) + kHalfTurn);
}

void CameraActorContextCharaCreate::FocusFace(ICameraContextHost& camera) {
  Refocus(camera, kFace, faceDistance_);
}

void CameraActorContextCharaCreate::FocusBody(ICameraContextHost& camera) {
  Refocus(camera, kBody, bodyDistance_);
}

}  // namespace Application::Scene::Actor::Camera
