#include "Application/Scene/Actor/Camera/CameraActorContextCharaSelect.h"

#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

namespace {

// One glide step of current toward target, at most speed x frames long. A
// point already on its target does not move (its step has no direction).
void Glide(Vector& current, const Vector& target, float speed, float frames) {
  Vector step = Scale(Sub(target, current), Rate(CameraActorContextCharaSelect::kApproachPerFrame, frames));
  const float length = Length3(step);
  if (speed * frames <= length) {
    if (!(length > 0.0f)) return;
    step = Scale(Normalize3(step), speed * frames);
  }
  current = Add(current, step);
}

}  // namespace

void CameraActorContextCharaSelect::SetTargets(const Vector& eye, const Vector& lookAt, float eyeSpeed,
                                               float lookAtSpeed) {
  targetEye_ = eye;
  targetLookAt_ = lookAt;
  eyeSpeed_ = eyeSpeed;
  lookAtSpeed_ = lookAtSpeed;
  if (eyeSpeed <= 0.0f) currentEye_ = eye;
  if (lookAtSpeed <= 0.0f) currentLookAt_ = lookAt;
}

void CameraActorContextCharaSelect::Update(ICameraContextHost& camera, float frames) {
  Glide(currentEye_, targetEye_, eyeSpeed_, frames);
  Glide(currentLookAt_, targetLookAt_, lookAtSpeed_, frames);
  CameraInput& input = camera.GetCameraInput();
  input.desiredEye = currentEye_;
  input.desiredLookAt = currentLookAt_;
}

}  // namespace Application::Scene::Actor::Camera
