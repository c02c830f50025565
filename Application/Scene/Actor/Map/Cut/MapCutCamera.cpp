#include "Application/Scene/Actor/Map/Cut/MapCutCamera.h"

#include <cmath>

#include "Application/Scene/World/WorldCameraManager.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {
constexpr float kMinimumFieldOfView = 0.01f;
constexpr float kMaximumFieldOfView = 3.0f;

bool SamePoint(const Vector& a, const Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

bool MapCutCamera::Attach(World::WorldCameraManager& cameras, float aspect) {
  if (aspect > 0.0f) aspect_ = aspect;
  // The manager finds the camera when it is there already.
  if (cameras.CreateCamera(kCameraName, kViewCameraId) == nullptr || !cameras.ActivateCamera(kCameraName))
    return false;
  cameras_ = &cameras;
  Apply();
  return true;
}

void MapCutCamera::Detach() {
  if (cameras_ != nullptr) cameras_->ReleaseCamera(kCameraName);
  cameras_ = nullptr;
}

void MapCutCamera::LookAt(const Vector& eye, const Vector& at, const Vector& up) {
  // A look-at without direction keeps the frame it had.
  if (SamePoint(eye, at)) return;
  eye_ = {eye.x, eye.y, eye.z, 1.0f};
  at_ = {at.x, at.y, at.z, 1.0f};
  const float upLength = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
  if (upLength > 0.0f) up_ = {up.x, up.y, up.z, 0.0f};
  Apply();
}

void MapCutCamera::SetFieldOfView(float radians) {
  if (!(radians >= kMinimumFieldOfView && radians <= kMaximumFieldOfView)) return;
  fieldOfView_ = radians;
  Apply();
}

void MapCutCamera::Apply() {
  view_.SetLookAt(eye_, at_, up_);
  projection_.SetPerspective(fieldOfView_, aspect_, kNearPlane, kFarPlane);
  if (cameras_ == nullptr) return;
  cameras_->SetCameraView(kCameraName, view_);
  cameras_->SetCameraProjection(kCameraName, projection_);
}

}  // namespace Application::Scene::Actor::Map::Cut
