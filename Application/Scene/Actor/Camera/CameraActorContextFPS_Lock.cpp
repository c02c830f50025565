#include "Application/Scene/Actor/Camera/CameraActorContextFPS_Lock.h"

#include "Application/Scene/Actor/Camera/CameraActorContextFPS.h"
#include "Application/Scene/Actor/Camera/CameraVectorMath.h"

namespace Application::Scene::Actor::Camera {

using namespace VectorMath;

void CameraActorContextFPS_Lock::Update(ICameraContextHost& camera, float frames) {
  ICameraCharacter* character = camera.GetTargetActor();
  ICameraCharacter* target = camera.GetLockOnTarget();
  if (!character || !target) return;
  CameraInput& input = camera.GetCameraInput();
  UpdateFirstPersonZoom(input, frames);
  const float h = FirstPersonHorizontal(input);
  const float v = FirstPersonVertical(input);
  const Vector head = character->GetHeadPosition();
  const Vector d = Normalize3(Sub(target->GetLockOnPoint(), head));
  const float follow = Rate(CameraActorContextFPS::kFollowPerFrame, frames);
  pitch_ = Lerp(pitch_, v * CameraActorContextFPS::kPitchRange, follow);
  yawOffset_ = Lerp(yawOffset_, h * CameraActorContextFPS::kYawOffsetRange, follow);
  const Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  const Vector side = Normalize3(Cross(d, up));
  const Vector pitched = RotateAbout(d, side, -ToRadians(pitch_));
  const Vector look = RotateY(pitched, -ToRadians(yawOffset_));
  input.desiredEye = head;
  input.desiredLookAt = Add(head, look);
}

void CameraActorContextFPS_Lock::OnEnter(ICameraContextHost& camera, int) {
  Reset(camera);
}

void CameraActorContextFPS_Lock::Reset(ICameraContextHost& camera) {
  if (camera.GetTargetActor()) pitch_ = yawOffset_ = 0.0f;
}

}  // namespace Application::Scene::Actor::Camera
