#pragma once

// Mode 4, the character-selection screen: eye and look-at glide toward the
// points the selection event gives, each at most at its own speed per frame.

#include "Application/Scene/Actor/Camera/CamerarContext.h"

namespace Application::Scene::Actor::Camera {

class CameraActorContextCharaSelect : public CamerarContext {
 public:
  static constexpr float kApproachPerFrame = 0.3f;

  // A speed of 0 or less puts the current point on its target at once.
  void SetTargets(const Vector& eye, const Vector& lookAt, float eyeSpeed, float lookAtSpeed);
  void Update(ICameraContextHost& camera, float frames) override;

  const Vector& GetCurrentEye() const { return currentEye_; }
  const Vector& GetCurrentLookAt() const { return currentLookAt_; }

 private:
  Vector currentEye_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector currentLookAt_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector targetEye_{0.0f, 0.0f, 0.0f, 0.0f};
  Vector targetLookAt_{0.0f, 0.0f, 0.0f, 0.0f};
  float eyeSpeed_ = 0.0f;
  float lookAtSpeed_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Camera
