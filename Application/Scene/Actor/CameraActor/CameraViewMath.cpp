#include "Application/Scene/Actor/CameraActor/CameraViewMath.h"

#include <algorithm>
#include <cmath>

namespace Application::Scene::Actor::System {

namespace {

CameraVector Normalised3(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0f)) return CameraVector{0.0f, 0.0f, 0.0f, 0.0f};
  const float inverse = 1.0f / length;
  return CameraVector{x * inverse, y * inverse, z * inverse, 0.0f};
}

CameraVector Cross(const CameraVector& a, const CameraVector& b) {
  return CameraVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float Dot3(const CameraVector& a, const CameraVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

float FieldOfViewForFocalLength(std::int32_t millimetres) {
  const std::int32_t held = std::clamp(millimetres, CameraViewConstants::kMinimumFocalLength,
                                       CameraViewConstants::kMaximumFocalLength);
  const float focal = static_cast<float>(held);
  return 2.0f * std::atan(CameraViewConstants::kFilmHalfWidth / (focal * 2.0f));
}

CameraVector ViewDirection(const CameraVector& eye, const CameraVector& target) {
  return Normalised3(target.x - eye.x, target.y - eye.y, target.z - eye.z);
}

CameraMatrix BuildCameraView(const CameraVector& eye, const CameraVector& d, float shakeAngle) {
  CameraVector up{0.0f, 1.0f, 0.0f, 0.0f};
  if (std::fabs(d.x) < CameraViewConstants::kVerticalLimit &&
      std::fabs(d.z) < CameraViewConstants::kVerticalLimit)
    up = CameraVector{0.0f, 0.0f, -d.y, 0.0f};
  const CameraVector z = Normalised3(-d.x, -d.y, -d.z);
  const CameraVector xr = Cross(up, z);
  const CameraVector x = Normalised3(xr.x, xr.y, xr.z);
  const CameraVector yr = Cross(z, x);
  const CameraVector y = Normalised3(yr.x, yr.y, yr.z);
  CameraMatrix view{};
  view.m[0][0] = x.x;
  view.m[0][1] = y.x;
  view.m[0][2] = z.x;
  view.m[1][0] = x.y;
  view.m[1][1] = y.y;
  view.m[1][2] = z.y;
  view.m[2][0] = x.z;
  view.m[2][1] = y.z;
  view.m[2][2] = z.z;
  view.m[3][0] = -Dot3(x, eye);
  view.m[3][1] = -Dot3(y, eye);
  view.m[3][2] = -Dot3(z, eye);
  view.m[3][3] = 1.0f;
  if (shakeAngle == 0.0f) return view;
  CameraMatrix shake;
  shake.SetRotationX(shakeAngle);
  CameraMatrix shaken;
  shake.Multiply(shaken, view);  // view x shake
  return shaken;
}

CameraMatrix BuildCameraPerspective(float fieldOfView, float aspect) {
  // Right-handed, depth 0..1, as the engine camera's perspective; one float
  // tangent per frame instead of the double sine and cosine.
  const float yScale = 1.0f / std::tan(fieldOfView * 0.5f);
  const float xScale = yScale / aspect;
  constexpr float kRange = CameraViewConstants::kNear - CameraViewConstants::kFar;
  constexpr float kZ = CameraViewConstants::kFar / kRange;
  constexpr float kW = CameraViewConstants::kNear * CameraViewConstants::kFar / kRange;
  CameraMatrix m{};
  m.m[0][0] = xScale;
  m.m[1][1] = yScale;
  m.m[2][2] = kZ;
  m.m[2][3] = -1.0f;
  m.m[3][2] = kW;
  return m;
}

CameraMatrix BuildCameraProjection(float fieldOfView, float aspect, float shiftX, float shiftY) {
  CameraMatrix m = BuildCameraPerspective(fieldOfView, aspect);
  // perspective x translation(shiftX, shiftY, 0): the translation meets only
  // the -1 in row 2, column 3.
  m.m[2][0] = -shiftX;
  m.m[2][1] = -shiftY;
  return m;
}

}  // namespace Application::Scene::Actor::System
