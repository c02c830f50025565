#pragma once

// What the camera actor uses outside itself: the world's camera manager
// (named camera objects, the current view and projection, the switch
// between them), the sound listener manager, the physics scene's ray and
// sphere casts, the screen-environment controller, the scene's render
// settings, the map's layout managers and the characters it follows. Every
// operation has a harmless default, so a camera without a world still runs;
// the world's glue overrides what exists.

#include <cstdint>

#include "Application/Scene/Actor/Camera/CameraContextHost.h"
#include "src/Common/FrameTicks.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Interfaces {
class IScreenEnvOverrides;
}

namespace Application::Scene::Actor::System {

class ICameraActorServices {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using ICameraCharacter = Camera::ICameraCharacter;

  virtual ~ICameraActorServices() = default;

  // Camera manager.
  virtual void CreateCamera(const char* name) { (void)name; }
  virtual void ReleaseCamera(const char* name) { (void)name; }
  virtual void SetCameraView(const char* name, const Matrix& view) {
    (void)name;
    (void)view;
  }
  virtual void SetCameraProjection(const char* name, const Matrix& projection) {
    (void)name;
    (void)projection;
  }
  virtual void SwitchCamera(const char* name) { (void)name; }
  // The current camera's matrices; identity by default.
  virtual void GetCurrentView(Matrix& out) { out.SetIdentity(); }
  virtual void GetCurrentProjection(Matrix& out) { out.SetIdentity(); }
  virtual void SetThirdPersonView(bool thirdPerson) { (void)thirdPerson; }
  virtual void GetScreenSize(float& width, float& height) {
    width = 1280.0f;
    height = 720.0f;
  }

  // Sound listener manager: a point listener; -1 when none can be made.
  virtual std::int32_t CreateListener() { return -1; }
  virtual void DestroyListener(std::int32_t id) { (void)id; }
  virtual void SetListenerMatrix(std::int32_t id, const Matrix& matrix) {
    (void)id;
    (void)matrix;
  }
  virtual void EnableListener(std::int32_t id, bool enabled) {
    (void)id;
    (void)enabled;
  }
  virtual void UpdateListeners() {}

  // Physics scene: false without one or without a hit. `direction` is a
  // unit vector, `length` at most 1e10.
  virtual bool HasPhysicsScene() const { return false; }
  virtual bool RaycastNearest(const Vector& from, const Vector& direction, float length, std::uint32_t filter,
                              Vector& hitPosition, Vector& hitNormal) {
    (void)from, (void)direction, (void)length, (void)filter, (void)hitPosition, (void)hitNormal;
    return false;
  }
  virtual bool SweepSphere(const Vector& from, const Vector& direction, float length, float radius,
                           std::uint32_t filter, Vector& hitPosition, Vector& hitNormal) {
    (void)from, (void)direction, (void)length, (void)radius, (void)filter, (void)hitPosition, (void)hitNormal;
    return false;
  }

  // Screen-environment controller.
  virtual void SetScreenEnvReference(const Vector& position) { (void)position; }
  virtual void UpdateScreenEnv(YORB::Ulka::Engine::Common::FrameTicks elapsed) { (void)elapsed; }
  // Leaving cut mode: flag bit 3 raised, dirty bits and the status byte cleared.
  virtual void OnScreenEnvCutModeLeft() {}
  virtual void RestartScreenEnv() {}
  virtual Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() { return nullptr; }
  // The light-environment group of the overrides, its dirty bit 0x200 and
  // the draw environments' own-light switch.
  virtual void SetUseDrawEnvLightEnvironment(bool use) { (void)use; }

  // The scene's render settings (events 8 to 11: index 0 to 3).
  virtual void SetRenderSetting(std::int32_t index, std::int32_t value) {
    (void)index;
    (void)value;
  }
  // Every loaded layout manager of the map receives the camera position.
  virtual void SetLayoutCameraPosition(const Vector& position) { (void)position; }

  // Characters: a prepared character of that id, the world's default
  // character, the target actor's sub-target and whether a character's
  // status holds the camera (dead, dying or one of the holding statuses).
  virtual ICameraCharacter* FindReadyCharacter(std::uint32_t id) {
    (void)id;
    return nullptr;
  }
  virtual ICameraCharacter* GetDefaultCharacter() { return nullptr; }
  virtual ICameraCharacter* GetSubTargetCharacter() { return nullptr; }
  virtual bool IsHoldingStatus(ICameraCharacter& character) {
    (void)character;
    return false;
  }
};

}  // namespace Application::Scene::Actor::System
