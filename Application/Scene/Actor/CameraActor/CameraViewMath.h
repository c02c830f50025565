#pragma once

// The camera actor's matrices as plain functions of their inputs: the view
// from eye and target (with the straight-down rule and a roll shake), the
// projection with its lens shift, the wide projection and the field of view
// of a focal length. Row-vector layout (translation in row 3).

#include <cstdint>

#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::System {

using CameraMatrix = YORB::Ulka::Engine::Math::Matrix;
using CameraVector = YORB::Ulka::Engine::Math::Vector;

struct CameraViewConstants {
  static constexpr float kNear = 0.25f;
  static constexpr float kFar = 10000.0f;
  // Half the width of a 35 mm frame's diagonal equivalent the lens table uses.
  static constexpr float kFilmHalfWidth = 15.087599754333496f;
  static constexpr std::int32_t kMinimumFocalLength = 18;
  static constexpr std::int32_t kMaximumFocalLength = 28;
  // The wide projection sees 30 degrees more.
  static constexpr float kWideExtra = 0.5235987901687622f;
  // Selection and creation screens use a fixed 25 degrees.
  static constexpr float kMenuFieldOfView = 0.43633232f;
  // First person: 30 degrees plus 25 per unit of the zoom factor.
  static constexpr float kFirstPersonBase = 0.5235987901687622f;
  static constexpr float kFirstPersonPerUnit = 0.4363323450088501f;
  // Below this on both horizontal axes the view looks straight up or down.
  static constexpr float kVerticalLimit = 0.01f;
};

// Vertical field of view (radians) for a focal length in millimetres, held to 18..28.
float FieldOfViewForFocalLength(std::int32_t millimetres);

// Normalised (target - eye) with w = 0; zero when eye and target coincide.
CameraVector ViewDirection(const CameraVector& eye, const CameraVector& target);

// The right-handed view looking from eye along d (unit), rolled by a
// rotation about X of `shakeAngle` applied after the view.
CameraMatrix BuildCameraView(const CameraVector& eye, const CameraVector& direction, float shakeAngle);

// The right-handed perspective (depth 0..1) with near 0.25 and far 10000.
CameraMatrix BuildCameraPerspective(float fieldOfView, float aspect);

// perspective(fov, aspect, near, far) x translation(shiftX, shiftY, 0).
CameraMatrix BuildCameraProjection(float fieldOfView, float aspect, float shiftX, float shiftY);

}  // namespace Application::Scene::Actor::System
