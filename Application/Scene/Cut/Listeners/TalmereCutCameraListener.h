#pragma once

#include "src/Cut/Listeners/CutCameraListener.h"

namespace Application::Scene::Cut::Listeners {

// The cut camera also drives the game's camera actor: the look-at reaches
// the cut manager actor (the camera's desired eye and look-at), the
// projection's field of view the camera actor, a camera parameter record
// restarts the camera's screen environment and marks the map's environment
// changed, and camera records wait for the camera task in the cut manager
// actor's queue. The near and far planes kept are the last ones given, by a
// projection or by a camera parameter record.
class TalmereCutCameraListener : public YORB::Ulka::Engine::Cut::Listeners::CutCameraListener {
 public:
  static constexpr float kInitialNear = 0.1f;
  static constexpr float kInitialFar = 10000.0f;
  static constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

  // The cut manager hears of every camera a clip begins (its shots).
  bool BeginCamera(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                   YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                   YORB::Ulka::Engine::Cut::Plugins::ICamera* camera, const char* name) override;
  void SetCameraLookAt(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                       YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                       YORB::Ulka::Engine::Cut::Plugins::ICamera* camera, const char* name,
                       const YORB::Ulka::Engine::Math::Vector& eye,
                       const YORB::Ulka::Engine::Math::Vector& target,
                       const YORB::Ulka::Engine::Math::Vector& up) override;
  // Always true: the projection is built here.
  bool SetCameraLens(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                     YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                     YORB::Ulka::Engine::Cut::Plugins::ICamera* camera, const char* name, float nearPlane,
                     float farPlane, float aspect, float fieldOfView) override;
  void NotifyCameraState(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                         YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                         YORB::Ulka::Engine::Cut::Plugins::ResourceReference* reference,
                         YORB::Ulka::Engine::Cut::Plugins::ICamera* camera, const char* name,
                         std::int32_t time, const YORB::Ulka::Engine::Cut::Plugins::CameraParameter* current,
                         const YORB::Ulka::Engine::Cut::Plugins::CameraParameter* previous) override;
  // True when the cut manager actor took the record for the camera task.
  bool ApplyCameraParameter(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                            YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler,
                            const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord& record) override;
  void GetCameraOffsets(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                        YORB::Ulka::Engine::Cut::Plugins::IScheduleActor* actor,
                        YORB::Ulka::Engine::Cut::Plugins::ICamera* camera, const char* name,
                        YORB::Ulka::Engine::Math::Vector& position,
                        YORB::Ulka::Engine::Math::Vector& rotation) override;

  // The camera-offset clip's two vectors (it puts both back to (0, 0, 0, 1)
  // when it ends).
  void SetOffset(const YORB::Ulka::Engine::Math::Vector& position,
                 const YORB::Ulka::Engine::Math::Vector& rotation);

  float GetNear() const { return near_; }
  float GetFar() const { return far_; }
  const YORB::Ulka::Engine::Cut::Plugins::CameraParameter& GetParameter() const { return parameter_; }

 private:
  // The record's near and far words become the planes kept.
  void RefreshNearFar();

  YORB::Ulka::Engine::Cut::Plugins::CameraParameter parameter_;
  float near_ = kInitialNear;
  float far_ = kInitialFar;
  YORB::Ulka::Engine::Math::Vector offsetPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  YORB::Ulka::Engine::Math::Vector offsetRotation_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Application::Scene::Cut::Listeners
