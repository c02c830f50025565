#pragma once

// Mode 3, first person aimed at the lock-on target: the view looks from the
// head toward the target's lock-on point, offset by the stick as in first
// person.

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextFPS_Lock : public CamerarContext {
 public:
  void Update(ICameraContextHost& camera, float frames) override;
  void OnEnter(ICameraContextHost& camera, int previousMode) override;
  void Reset(ICameraContextHost& camera) override;

  float GetPitchDegrees() const { return pitch_; }
  float GetYawOffsetDegrees() const { return yawOffset_; }

 private:
  float pitch_ = 0.0f;      // degrees
  float yawOffset_ = 0.0f;  // degrees
};

}  // namespace Application::Scene::Actor::Camera
