#pragma once

#include "src/Cut/Listeners/CutCameraListener.h"

namespace Application::Scene::Cut::Listeners {

namespace EngineListeners = YORB::Ulka::Engine::Cut::Listeners;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Math = YORB::Ulka::Engine::Math;

// The cut camera also drives the game's camera actor: the look-at reaches
// the cut manager actor (the camera's desired eye and look-at), the
// projection's field of view the camera actor, a camera parameter record
// restarts the camera's screen environment and marks the map's environment
// changed, and camera records wait for the camera task in the cut manager
// actor's queue. The near and far planes kept are the last ones given, by a
// projection or by a camera parameter record.
class TalmereCutCameraListener : public EngineListeners::CutCameraListener {
 public:
  static constexpr float kInitialNear = 0.1f;
  static constexpr float kInitialFar = 10000.0f;
  static constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

  // The cut manager hears of every camera a clip begins (its shots).
  bool BeginCamera(Plugins::IClip* clip, Plugins::IScheduleActor* actor, Plugins::ICamera* camera,
                   const char* name) override;
  void SetCameraLookAt(Plugins::IClip* clip, Plugins::IScheduleActor* actor, Plugins::ICamera* camera,
                       const char* name, const Math::Vector& eye, const Math::Vector& target,
                       const Math::Vector& up) override;
  // Always true: the projection is built here.
  bool SetCameraLens(Plugins::IClip* clip, Plugins::IScheduleActor* actor, Plugins::ICamera* camera,
                     const char* name, float nearPlane, float farPlane, float aspect,
                     float fieldOfView) override;
  void NotifyCameraState(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                         Plugins::ResourceReference* reference, Plugins::ICamera* camera, const char* name,
                         std::int32_t time, const Plugins::CameraParameter* current,
                         const Plugins::CameraParameter* previous) override;
  // True when the cut manager actor took the record for the camera task.
  bool ApplyCameraParameter(Plugins::IClip* clip, YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler,
                            const Plugins::CameraClipRecord& record) override;
  void GetCameraOffsets(Plugins::IClip* clip, Plugins::IScheduleActor* actor, Plugins::ICamera* camera,
                        const char* name, Math::Vector& position, Math::Vector& rotation) override;

  // The camera-offset clip's two vectors (it puts both back to (0, 0, 0, 1)
  // when it ends).
  void SetOffset(const Math::Vector& position, const Math::Vector& rotation);

  float GetNear() const { return near_; }
  float GetFar() const { return far_; }
  const Plugins::CameraParameter& GetParameter() const { return parameter_; }

 private:
  // The record's near and far words become the planes kept.
  void RefreshNearFar();

  Plugins::CameraParameter parameter_;
  float near_ = kInitialNear;
  float far_ = kInitialFar;
  Math::Vector offsetPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector offsetRotation_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Application::Scene::Cut::Listeners
