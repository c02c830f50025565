#include "src/Cut/Listeners/CutCameraListener.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "src/Cut/Plugins/Camera/CameraObject.h"
#include "src/Cut/Plugins/Curves/ClipMath.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
using Fw::SceneObject::ICameraContainer;

ICameraContainer* CamerasOf(const Scheduler::SchedulerParameter* parameter) {
  Fw::SceneObject::IWorld* world = parameter != nullptr ? parameter->GetWorld() : nullptr;
  return world != nullptr ? world->GetCameraContainer() : nullptr;
}
ICameraContainer* CamerasOf(const ResourceReference* reference) {
  return reference != nullptr ? CamerasOf(reference->GetSchedulerParameter()) : nullptr;
}
ICameraContainer* CamerasOf(const IClip* clip) {
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  return scheduler != nullptr ? CamerasOf(scheduler->GetSchedulerParameter()) : nullptr;
}

Math::Vector Normalized3(const Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}
Math::Vector Cross3(const Math::Vector& a, const Math::Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float Dot3(const Math::Vector& a, const Math::Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Math::Vector Plus(const Math::Vector& a, const Math::Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f};
}
Math::Vector Minus(const Math::Vector& a, const Math::Vector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0f};
}
}  // namespace

Math::Matrix CutCameraListener::LookAtLeftHanded(const Math::Vector& eye, const Math::Vector& target,
                                                 const Math::Vector& up) {
  const Math::Vector forward = Normalized3(Minus(target, eye));
  const Math::Vector side = Normalized3(Cross3(up, forward));
  const Math::Vector trueUp = Cross3(forward, side);
  Math::Matrix m;
  m.SetRows({side.x, trueUp.x, forward.x, 0.0f}, {side.y, trueUp.y, forward.y, 0.0f},
            {side.z, trueUp.z, forward.z, 0.0f},
            {-Dot3(side, eye), -Dot3(trueUp, eye), -Dot3(forward, eye), 1.0f});
  return m;
}

void CutCameraListener::MakeCameraName(IClip* clip, IScheduleActor*, ResourceReference*, char* buffer,
                                       std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  std::snprintf(buffer, size, kNameFormat, static_cast<void*>(clip));
}

ICamera* CutCameraListener::CreateCameraEx(IClip*, IScheduleActor*, ResourceReference* reference,
                                           const char* name, std::int32_t value, std::uint8_t) {
  ICameraContainer* cameras = CamerasOf(reference);
  return cameras != nullptr && name != nullptr ? cameras->CreateCamera(name, value) : nullptr;
}

ICamera* CutCameraListener::CreateCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                         const char* name, std::int32_t) {
  return CreateCameraEx(clip, actor, reference, name, 0, 0);
}

ICamera* CutCameraListener::FindCamera(IClip*, IScheduleActor*, ResourceReference* reference,
                                       const char* name) {
  ICameraContainer* cameras = CamerasOf(reference);
  return cameras != nullptr && name != nullptr ? cameras->FindCamera(name) : nullptr;
}

bool CutCameraListener::ReleaseCamera(IClip*, IScheduleActor*, ResourceReference* reference,
                                      const char* name) {
  ICameraContainer* cameras = CamerasOf(reference);
  ICamera* camera = cameras != nullptr && name != nullptr ? cameras->FindCamera(name) : nullptr;
  if (camera == nullptr) return false;
  cameras->DestroyCamera(camera);
  return true;
}

bool CutCameraListener::SetCameraOption(IClip*, IScheduleActor*, ICamera* camera, const char*,
                                        std::int32_t value) {
  if (camera == nullptr) return false;
  camera->SetFlag(static_cast<std::uint8_t>(value & 0xFF));
  return true;
}

void CutCameraListener::SetCameraLookAt(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                        const Math::Vector& eye, const Math::Vector& target,
                                        const Math::Vector& up) {
  SetCameraViewMatrix(clip, actor, camera, name, LookAtLeftHanded(eye, target, up));
}

bool CutCameraListener::SetCameraViewMatrix(IClip*, IScheduleActor*, ICamera* camera, const char*,
                                            const Math::Matrix& view) {
  if (camera == nullptr) return false;
  camera->SetMatrixA(view);
  return true;
}

bool CutCameraListener::SetCameraProjection(IClip*, IScheduleActor*, ICamera* camera, const char*,
                                            const Math::Matrix& projection) {
  if (camera == nullptr) return false;
  camera->SetMatrixB(projection);
  return true;
}

void CutCameraListener::TransformCameraPoints(IClip*, IScheduleActor*, ICamera*, const char*,
                                              const Math::Vector& baseRotation,
                                              const Math::Vector& basePosition, Math::Vector& eye,
                                              Math::Vector& target, Math::Vector& up) {
  const Math::Matrix rotation = Plugins::Rotation(baseRotation);
  const Math::Matrix base = Plugins::Product(rotation, Plugins::Translation(basePosition));
  eye = Plugins::TransformPoint(base, eye);
  target = Plugins::TransformPoint(base, target);
  Math::Vector turned;
  rotation.TransformVector(turned, up);
  up = {turned.x, turned.y, turned.z, up.w};
}

void CutCameraListener::SetCameraDrawFlag(IClip*, IScheduleActor*, ResourceReference*, std::uint8_t) {
  // The framework's draw manager keeps no render view the cut can reach yet.
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr, "CutCameraListener: the camera draw flag has no render view to go to\n");
  }
}

bool CutCameraListener::BeginCamera(IClip* clip, IScheduleActor*, ICamera* camera, const char*) {
  ICameraContainer* cameras = CamerasOf(clip);
  if (cameras == nullptr || camera == nullptr) return false;
  cameras->SetCurrentCameraId(camera->GetUserValue());
  return true;
}

void CutCameraListener::ApplyCameraRecord(IClip* clip, IScheduleActor* actor, ICamera* camera,
                                          const char* name, const CameraClipRecord& record,
                                          const CameraBindingTransform& transform,
                                          const CameraTargetBinding& binding) {
  auto* target = static_cast<IScheduleActor*>(binding.targetActor);
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  if (target == nullptr || !target->HasSceneObject() || scheduler == nullptr) return;
  const Math::Vector& baseRotation = scheduler->GetRootRotation();
  const Math::Vector& basePosition = scheduler->GetRootPosition();
  const Math::Vector p = Plugins::TranslationRow(transform.matrix);
  const Math::Vector& r = record.reference;
  Math::Vector e = record.eye;
  Math::Vector t = record.target;
  Math::Vector u = record.upPoint;
  switch (binding.mode) {
    case 0: {  // follow the joint's position
      const Math::Vector shift = Minus(p, r);
      e = Plus(e, shift);
      t = Plus(t, shift);
      u = Plus(u, shift);
      SetCameraLookAt(clip, actor, camera, name, e, t, Plugins::CameraObject::RolledUp(e, t, u, record.roll));
      return;
    }
    case 1: {  // follow the joint's transform
      e = Plugins::TransformPoint(transform.matrix, Minus(e, r));
      t = Plugins::TransformPoint(transform.matrix, Minus(t, r));
      u = Plugins::TransformPoint(transform.matrix, Minus(u, r));
      SetCameraLookAt(clip, actor, camera, name, e, t, Plugins::CameraObject::RolledUp(e, t, u, record.roll));
      return;
    }
    case 2: {  // placed relative to the joint
      e = Plus(p, record.secondChainB);
      u = Plus(e, record.firstChainB);
      TransformCameraPoints(clip, actor, camera, name, baseRotation, basePosition, e, t, u);
      SetCameraLookAt(clip, actor, camera, name, e, t, Plugins::CameraObject::RolledUp(e, t, u, record.roll));
      return;
    }
    case 3: {  // look at the joint
      const Math::Vector newTarget = Plus(p, record.chainC);
      Math::Vector up = Plugins::CameraObject::RolledUp(e, t, u, record.roll);
      t = newTarget;
      TransformCameraPoints(clip, actor, camera, name, baseRotation, basePosition, e, t, up);
      SetCameraLookAt(clip, actor, camera, name, e, t, up);
      return;
    }
    default:
      TransformCameraPoints(clip, actor, camera, name, baseRotation, basePosition, e, t, u);
      SetCameraLookAt(clip, actor, camera, name, e, t, u);
      return;
  }
}

void CutCameraListener::GetCameraOffsets(IClip*, IScheduleActor*, ICamera*, const char*, Math::Vector& chainB,
                                         Math::Vector& chainC) {
  chainB = {0.0f, 0.0f, 0.0f, 1.0f};
  chainC = {0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
