#include "Application/Scene/Actor/Camera/CameraActorContextFPS.h"

#include <algorithm>
#include <cmath>

#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;

float WrapRadians(float angle) {
  if (angle < -kPi) return angle + kTwoPi;
  if (angle > kPi) return angle - kTwoPi;
  return angle;
}

}  // namespace

void UpdateFirstPersonZoom(CameraInput& input, float frames) {
  if (input.buttons & CameraInput::kZoomIn)
    input.firstPersonZoom -= frames / CameraActorContextFPS::kZoomFramesPerStep;
  if (input.buttons & CameraInput::kZoomOut)
    input.firstPersonZoom += frames / CameraActorContextFPS::kZoomFramesPerStep;
  input.firstPersonZoom = std::clamp(input.firstPersonZoom, 0.0f, 1.0f);
}

float FirstPersonHorizontal(const CameraInput& input) {
  const float h = static_cast<float>(input.horizontalAxis) / CameraInput::kFullDeflection;
  return (input.buttons & CameraInput::kInvertHorizontalFirstPerson) ? -h : h;
}

float FirstPersonVertical(const CameraInput& input) {
  const float v = static_cast<float>(input.verticalAxis) / CameraInput::kFullDeflection;
  return (input.buttons & CameraInput::kInvertVerticalFirstPerson) ? -v : v;
}

void CameraActorContextFPS::Update(ICameraContextHost& camera, float frames) {
  ICameraCharacter* character = camera.GetTargetActor();
  if (!character) return;
  CameraInput& input = camera.GetCameraInput();
  UpdateFirstPersonZoom(input, frames);
  const float h = FirstPersonHorizontal(input);
  const float v = FirstPersonVertical(input);
  if (character->LetsCameraTakeYaw()) {
    yaw_ = character->GetYaw();
  } else {
    yaw_ = WrapRadians(yaw_ - static_cast<float>(character->GetTurnInput()) * kTurnPerInput * frames);
    character->SetHeading(yaw_);
  }
  const float follow = Rate(kFollowPerFrame, frames);
  pitch_ = Lerp(pitch_, v * kPitchRange, follow);
  yawOffset_ = Lerp(yawOffset_, h * kYawOffsetRange, follow);
  // Positive pitch looks down.
  const float yaw = yaw_ - ToRadians(yawOffset_);
  const float pitch = ToRadians(pitch_);
  const Vector forward{std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw),
                       0.0f};
  const Vector head = character->GetHeadPosition();
  input.desiredEye = Sub(head, Scale(forward, kEyeBehindHead));
  input.desiredLookAt = Add(head, forward);
}

void CameraActorContextFPS::OnEnter(ICameraContextHost& camera, int) {
  Reset(camera);
}

void CameraActorContextFPS::Reset(ICameraContextHost& camera) {
  ICameraCharacter* character = camera.GetTargetActor();
  if (!character) return;
  pitch_ = yawOffset_ = 0.0f;
  yaw_ = character->GetYaw();
  const Vector head = character->GetHeadPosition();
  CameraInput& input = camera.GetCameraInput();
  input.desiredEye = head;
  input.desiredLookAt = Add(head, Vector{std::sin(yaw_), 0.0f, std::cos(yaw_), 0.0f});
}

void CameraActorContextFPS::OverrideHeading(float* heading) {
  if (heading) *heading = yaw_;
}

}  // namespace Application::Scene::Actor::Camera
