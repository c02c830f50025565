#pragma once

// The world's camera manager: cameras by name over the world's camera
// container, the current camera (whose view and projection the scene draws
// with) and whether the view is a third-person one. Camera ids are the
// cameras' creation values, handed out from 1 upward past any id another
// owner of the container used, so that making a camera current is a matter
// of its id.

#include <cstdint>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::World {

class WorldCameraManager {
 public:
  using ICamera = YORB::Ulka::Engine::Fw::SceneObject::ICamera;
  using ICameraContainer = YORB::Ulka::Engine::Fw::SceneObject::ICameraContainer;
  using Matrix = YORB::Ulka::Engine::Math::Matrix;

  // Null: no cameras (every operation answers null, false or identity).
  explicit WorldCameraManager(ICameraContainer* cameras = nullptr) : cameras_(cameras) {}
  WorldCameraManager(const WorldCameraManager&) = delete;
  WorldCameraManager& operator=(const WorldCameraManager&) = delete;

  // The container the cameras live in (null: none, before it is made and
  // after it is gone).
  void SetCameraContainer(ICameraContainer* cameras) { cameras_ = cameras; }

  // The camera of that name, made when there is none; null for a null or
  // empty name.
  ICamera* CreateCamera(const char* name);
  // The same with the id the caller chooses (a screen's camera takes the
  // screen's number: the framework's screen pass makes camera 0 current
  // every frame); null when another camera holds that id.
  ICamera* CreateCamera(const char* name, std::int32_t id);
  // False when no camera has that name. Releasing the current camera gives
  // the container's initial current id (0) back.
  bool ReleaseCamera(const char* name);
  ICamera* FindCamera(const char* name) const;
  // Makes the camera current; false (nothing changes) for an unknown name
  // or a camera of another container.
  bool ActivateCamera(const char* name);
  bool ActivateCamera(ICamera* camera);
  ICamera* GetCurrentCamera() const;
  // The named camera's view and projection; false for an unknown name.
  bool SetCameraView(const char* name, const Matrix& view);
  bool SetCameraProjection(const char* name, const Matrix& projection);
  // The current camera's; identity without one.
  void GetCurrentView(Matrix& out) const;
  void GetCurrentProjection(Matrix& out) const;
  void SetThirdPersonView(bool thirdPerson) { thirdPerson_ = thirdPerson; }
  bool IsThirdPersonView() const { return thirdPerson_; }

 private:
  ICameraContainer* cameras_;
  std::int32_t nextId_ = 1;
  bool thirdPerson_ = false;
};

}  // namespace Application::Scene::World
