#pragma once

// Mode 1, first person from the target character's head. The stick looks
// around (up to 80 degrees of pitch, 110 of yaw) and springs back when it is
// released; the character's turn input turns the view and the character.

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextFPS : public CamerarContext {
 public:
  static constexpr float kZoomFramesPerStep = 45.0f;
  static constexpr float kPitchRange = 80.0f;       // degrees at full deflection
  static constexpr float kYawOffsetRange = 110.0f;  // degrees at full deflection
  static constexpr float kFollowPerFrame = 0.25f;
  static constexpr float kTurnPerInput = 0.0008f;
  static constexpr float kEyeBehindHead = 0.21f;

  void Update(ICameraContextHost& camera, float frames) override;
  void OnEnter(ICameraContextHost& camera, int previousMode) override;
  void Reset(ICameraContextHost& camera) override;
  void OverrideHeading(float* heading) override;

  float GetYaw() const { return yaw_; }
  float GetPitchDegrees() const { return pitch_; }
  float GetYawOffsetDegrees() const { return yawOffset_; }

 private:
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;      // degrees
  float yawOffset_ = 0.0f;  // degrees
};

// The first-person zoom (button bits 0 and 1, 1/45 per frame, kept in
// [0, 1]) and the two stick values of first person, shared with the lock-on mode.
void UpdateFirstPersonZoom(CameraInput& input, float frames);
float FirstPersonHorizontal(const CameraInput& input);
float FirstPersonVertical(const CameraInput& input);

}  // namespace Application::Scene::Actor::Camera
