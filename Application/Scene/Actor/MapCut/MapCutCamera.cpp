#include "Application/Scene/Actor/MapCut/MapCutCamera.h"

#include <cmath>

#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace Application::Scene::Actor::MapCut {

namespace {
constexpr float kMinimumFieldOfView = 0.01f;
constexpr float kMaximumFieldOfView = 3.0f;

bool SamePoint(const Vector& a, const Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

bool MapCutCamera::Attach(YORB::Ulka::Engine::Fw::SceneObject::ICameraContainer* cameras, float aspect) {
  if (cameras == nullptr) return false;
  if (aspect > 0.0f) aspect_ = aspect;
  camera_ = cameras->FindCamera(kCameraName);
  if (camera_ == nullptr) camera_ = cameras->CreateCamera(kCameraName, kViewCameraId);
  if (camera_ == nullptr) return false;
  cameras->SetCurrentCameraId(kViewCameraId);
  Apply();
  return true;
}

void MapCutCamera::Detach() {
  camera_ = nullptr;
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
  if (camera_ == nullptr) return;
  camera_->SetMatrixA(view_);
  camera_->SetMatrixB(projection_);
}

}  // namespace Application::Scene::Actor::MapCut
