#include "Application/Scene/Cut/Listeners/TalmereCutCameraListener.h"

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Listeners/RowVectorProjection.h"
#include "Application/Scene/Environment/CameraClipOverrides.h"

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace Math = YORB::Ulka::Engine::Math;

namespace Application::Scene::Cut::Listeners {

using Clip::CameraActorOf;
using Clip::CutManagerOf;
using Clip::MapLayoutActorOf;

bool TalmereCutCameraListener::BeginCamera(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                           Plugins::ICamera* camera, const char* name) {
  const bool begun = CutCameraListener::BeginCamera(clip, actor, camera, name);
  if (Clip::ICutManagerServices* cutManager = CutManagerOf(clip)) cutManager->OnCutCameraBegun();
  return begun;
}

void TalmereCutCameraListener::SetCameraLookAt(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                               Plugins::ICamera* camera, const char* name,
                                               const Math::Vector& eye, const Math::Vector& target,
                                               const Math::Vector& up) {
  CutCameraListener::SetCameraLookAt(clip, actor, camera, name, eye, target, up);
  if (Clip::ICutManagerServices* cutManager = CutManagerOf(clip)) cutManager->SetCutCamera(eye, target, up);
}

bool TalmereCutCameraListener::SetCameraLens(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                             Plugins::ICamera* camera, const char* name, float nearPlane,
                                             float farPlane, float aspect, float fieldOfView) {
  near_ = nearPlane;
  far_ = farPlane;
  RefreshNearFar();
  const float radians = fieldOfView * kDegreesToRadians;
  Math::Matrix projection{};
  MakeTextureProjectionMatrix(projection, radians, aspect, nearPlane, farPlane);
  SetCameraProjection(clip, actor, camera, name, projection);
  if (Interfaces::ICameraActor* cameraActor = CameraActorOf(clip)) cameraActor->SetFieldOfView(radians);
  return true;
}

void TalmereCutCameraListener::NotifyCameraState(Plugins::IClip* clip, Plugins::IScheduleActor* actor,
                                                 Plugins::ResourceReference* reference,
                                                 Plugins::ICamera* camera, const char* name,
                                                 std::int32_t time, const Plugins::CameraParameter* current,
                                                 const Plugins::CameraParameter* previous) {
  CutCameraListener::NotifyCameraState(clip, actor, reference, camera, name, time, current, previous);
  if (current == nullptr) return;
  parameter_ = *current;
  near_ = parameter_.nearDistance;
  far_ = parameter_.farDistance;
  RefreshNearFar();
  Controllers::CameraClipOverrides::RefreshScreenEnv(CameraActorOf(clip));
  if (Interfaces::IMapLayoutActor* map = MapLayoutActorOf(clip)) map->SetEnvironmentChanged();
}

bool TalmereCutCameraListener::ApplyCameraParameter(Plugins::IClip* clip,
                                                    YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler,
                                                    const Plugins::CameraClipRecord& record) {
  Clip::ICutManagerServices* cutManager = CutManagerOf(clip);
  if (cutManager == nullptr) return false;
  cutManager->QueueCameraRequest(clip, scheduler, record);
  return true;
}

void TalmereCutCameraListener::GetCameraOffsets(Plugins::IClip*, Plugins::IScheduleActor*, Plugins::ICamera*,
                                                const char*, Math::Vector& position, Math::Vector& rotation) {
  position = offsetPosition_;
  rotation = offsetRotation_;
}

void TalmereCutCameraListener::SetOffset(const Math::Vector& position, const Math::Vector& rotation) {
  offsetPosition_ = position;
  offsetRotation_ = rotation;
}

void TalmereCutCameraListener::RefreshNearFar() {
  parameter_.nearDistance = near_;
  parameter_.farDistance = far_;
}

}  // namespace Application::Scene::Cut::Listeners
