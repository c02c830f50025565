#pragma once

// Mode 2, the third-person lock-on camera: it keeps the target character and
// its lock-on target in view, looking at a point between the two that moves
// toward the own character as the stick swings the camera round (up to 120
// degrees either way, settling back to 10 degrees, not to 0).

#include <cstdint>

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextTPS_Lock : public CamerarContext {
 public:
  static constexpr float kMaximumYawOffset = 2.0943952f;   // 120 degrees
  static constexpr float kRestingYawOffset = 0.17453294f;  // 10 degrees
  static constexpr float kMinimumDistance = 3.0f;
  static constexpr float kMaximumDistance = 6.0f;
  static constexpr float kBodyRadius = 0.25f;
  static constexpr float kGroundClearance = 0.25f;

  void Update(ICameraContextHost& camera, float frames) override;
  void OnEnter(ICameraContextHost& camera, int previousMode) override;
  void Reset(ICameraContextHost& camera) override;
  // Heading := atan2(x, z) of the target point minus the own head point.
  void OverrideHeading(float* heading) override;

  // The point looked at: 30 % of the way from the target toward the own
  // head at offset 0, 90 % at 120 degrees.
  Vector LookPoint() const;
  Vector OrbitEye() const;
  // A candidate eye in direction k from the look point, kept near the orbit eye.
  Vector Constrain(const Vector& k) const;

  float GetYawOffset() const { return yawOffset_; }
  float GetDistance() const { return distance_; }
  const Vector& GetDesiredEye() const { return desiredEye_; }
  const Vector& GetDesiredLookAt() const { return desiredLookAt_; }
  bool IsDirty() const { return dirty_ != 0; }

 private:
  bool Step(ICameraContextHost& camera, float frames);

  ICameraCharacter* character_ = nullptr;
  ICameraCharacter* lockOnTarget_ = nullptr;
  Vector headPoint_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector targetPoint_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentEye_{0.0f, 2.0f, -10.0f, 1.0f};
  Vector desiredEye_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector desiredLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  float yawOffset_ = 0.0f;
  float distance_ = 0.0f;
  std::uint8_t dirty_ = 1;
};

}  // namespace Application::Scene::Actor::Camera
