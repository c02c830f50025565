#pragma once

// The scene's view as the benchmark's cuts drive it: the cut camera's eye,
// look-at and field of view become the view and projection of the world's
// current camera (right-handed, depth 0..1, the renderer's convention). It
// also stands in for the camera actor the background clips wait for when the
// scene has none.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::World {
class WorldCameraManager;
}

namespace Application::Scene::Actor::Map::Cut {

using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

class MapCutCamera final : public Interfaces::ICameraActor,
                           public Application::Scene::Cut::Clip::IBackgroundCamera {
 public:
  static constexpr const char* kCameraName = "MapCutView";
  // The main screen's camera id: the framework's screen pass makes camera 0
  // current every frame, so the view is drawn only under that id.
  static constexpr std::int32_t kViewCameraId = 0;
  static constexpr float kDefaultFieldOfView = 0.8f;  // radians, vertical
  static constexpr float kNearPlane = 0.5f;
  static constexpr float kFarPlane = 2000.0f;

  MapCutCamera() = default;
  MapCutCamera(const MapCutCamera&) = delete;
  MapCutCamera& operator=(const MapCutCamera&) = delete;

  // Makes the view camera in the world's camera manager (which must outlive
  // the attachment), makes it the current camera and applies the current
  // view. False when the manager has no cameras or the camera cannot be made.
  bool Attach(World::WorldCameraManager& cameras, float aspect);
  // Releases the view camera in the manager; the view stays as it was.
  void Detach();

  // The cut camera's frame: eye, look-at and up.
  void LookAt(const Vector& eye, const Vector& at, const Vector& up);
  const Vector& GetEye() const { return eye_; }
  const Vector& GetLookAt() const { return at_; }
  float GetFieldOfView() const { return fieldOfView_; }
  float GetViewAngle() const override { return fieldOfView_; }
  const Matrix& GetView() const { return view_; }
  const Matrix& GetProjection() const { return projection_; }
  bool IsInCutMode() const { return cutMode_; }

  // Interfaces::ICameraActor.
  void EnterCutMode() override { cutMode_ = true; }
  void LeaveCutMode() override { cutMode_ = false; }
  void SetDesiredEye(const Vector& eye) override { LookAt(eye, at_, up_); }
  void SetDesiredLookAt(const Vector& at) override { LookAt(eye_, at, up_); }
  void SetFieldOfView(float radians) override;
  void RestartScreenEnv() override {}
  Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return nullptr; }

  // Scene::Cut::Clip::IBackgroundCamera: the view keeps its eye and turns to the point.
  void SetFocusPoint(const Vector& point) override { LookAt(eye_, point, up_); }

 private:
  void Apply();

  World::WorldCameraManager* cameras_ = nullptr;
  Vector eye_{0.0f, 40.0f, -120.0f, 1.0f};
  Vector at_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector up_{0.0f, 1.0f, 0.0f, 0.0f};
  float fieldOfView_ = kDefaultFieldOfView;
  float aspect_ = 16.0f / 9.0f;
  Matrix view_{};
  Matrix projection_{};
  bool cutMode_ = false;
};

}  // namespace Application::Scene::Actor::Map::Cut
