#pragma once

// The base of the game camera's viewing modes (the name is spelled so). A
// context is a strategy object: once per scene frame, and on mode and target
// changes, it reads the camera actor's input and the characters involved and
// writes the desired eye and look-at into the camera actor. Every operation
// does nothing by default. Scene thread only.

#include "Application/Scene/Actor/Camera/CameraContextHost.h"

namespace Application::Scene::Actor::Camera {

class CamerarContext {
 public:
  virtual ~CamerarContext() = default;
  CamerarContext() = default;
  CamerarContext(const CamerarContext&) = delete;
  CamerarContext& operator=(const CamerarContext&) = delete;

  // frames: elapsed scene time in 1/30 s (ticks x 30 / 300000).
  virtual void Update(ICameraContextHost& camera, float frames);
  virtual void OnEnter(ICameraContextHost& camera, int previousMode);
  virtual void Reset(ICameraContextHost& camera);
  // Leaves the heading as the camera actor computed it unless a mode owns it.
  virtual void OverrideHeading(float* heading);
};

}  // namespace Application::Scene::Actor::Camera
