#pragma once

// Mode 0, the free third-person camera behind the target character. It
// follows the character at a distance between 1.8 and the camera's maximum,
// turns with the stick, keeps its height within limits and is pushed in front
// of the ground, walls and the body by three collision queries.

#include <cstdint>

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextTPS : public CamerarContext {
 public:
  static constexpr float kJumpDistance = 3.0f;
  static constexpr float kMoveThreshold = 0.001f;
  static constexpr float kStartDistance = 4.0f;
  static constexpr float kStartHeight = 0.5f;
  static constexpr float kMinimumDistance = 1.8f;
  static constexpr float kDistanceSpan = 4.2f;
  static constexpr float kPulledInDistance = 0.1f;
  static constexpr float kZoomOutDistance = 6.0f;
  static constexpr float kLowestHeight = -2.0f;
  static constexpr float kHighestHeight = 4.0f;
  static constexpr float kCeilingHeight = 3.0f;
  static constexpr float kGroundClearance = 0.3f;
  static constexpr float kWallClearance = 0.3f;
  static constexpr float kBodyRadius = 0.25f;

  void Update(ICameraContextHost& camera, float frames) override;
  void OnEnter(ICameraContextHost& camera, int previousMode) override;
  void Reset(ICameraContextHost& camera) override;

  float GetDistance() const { return distance_; }
  float GetHeight() const { return height_; }
  float GetMinimumHeight() const { return minimumHeight_; }
  float GetLookHeight() const { return lookHeight_; }
  const Vector& GetDirection() const { return direction_; }
  const Vector& GetDesiredEye() const { return desiredEye_; }
  const Vector& GetDesiredLookAt() const { return desiredLookAt_; }
  bool IsSettled() const { return settled_ != 0; }
  bool IsPulledIn() const { return pullIn_ != 0; }

 private:
  void Follow(ICameraContextHost& camera, float frames);
  void NoTargetReset(ICameraContextHost& camera);

  ICameraCharacter* character_ = nullptr;
  Vector direction_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentEye_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector desiredEye_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector desiredLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector lastPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  float verticalMovement_ = 0.0f;
  float height_ = 0.0f;
  float minimumHeight_ = 0.0f;
  float lookHeight_ = 0.0f;
  float distance_ = 0.0f;
  std::uint8_t settled_ = 1;
  std::uint8_t hasMoved_ = 0;
  std::uint8_t pullIn_ = 0;
};

}  // namespace Application::Scene::Actor::Camera
