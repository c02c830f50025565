#pragma once

// Mode 5, the character-creation screen: an orbit around the body or the
// face of the character named by the stored actor id, turned by the stick
// and zoomed by the wheel and the zoom buttons.

#include <cstdint>

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextCharaCreate : public CamerarContext {
 public:
  static constexpr float kMinimumDistance = 1.0f;
  static constexpr float kMaximumDistance = 5.0f;
  static constexpr float kDegreesPerFrame = 2.8f;
  static constexpr float kBodyFraction = 0.5f;
  static constexpr float kRateStep = 1.0f / 60.0f;
  static constexpr float kRateLimit = 0.5f;
  enum Focus : std::int32_t { kBody = 0, kFace = 1 };

  void Update(ICameraContextHost& camera, float frames) override;
  void OnEnter(ICameraContextHost& camera, int previousMode) override;
  void Reset(ICameraContextHost& camera) override;

  // Events of the camera actor.
  void SetTargetActorId(std::uint32_t id) { targetId_ = id; }
  void SetFaceDistance(float distance) { faceDistance_ = distance; }
  void SetBodyDistance(float distance) { bodyDistance_ = distance; }
  void FocusFace(ICameraContextHost& camera);
  void FocusBody(ICameraContextHost& camera);

  float GetYawDegrees() const { return yaw_; }
  float GetCurrentDistance() const { return currentDistance_; }
  float GetTargetDistance() const { return targetDistance_; }
  std::int32_t GetFocus() const { return focus_; }

 private:
  ICameraCharacter* FindCharacter(ICameraContextHost& camera) const;
  Vector FocusPoint(const ICameraCharacter& character) const;
  void Refocus(ICameraContextHost& camera, Focus focus, float distance);

  std::uint32_t targetId_ = CameraInput::kNoTarget;
  float yaw_ = 0.0f;  // degrees
  float currentDistance_ = 3.0f;
  float targetDistance_ = 5.0f;
  float rate_ = 0.0f;
  float faceDistance_ = 1.0f;
  float bodyDistance_ = 8.0f;
  Vector targetEye_{0.0f, 1.0f, -5.0f, 1.0f};
  Vector targetLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentLookAt_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector currentEye_{0.0f, 1.0f, -5.0f, 1.0f};
  std::int32_t focus_ = kBody;
};

}  // namespace Application::Scene::Actor::Camera
