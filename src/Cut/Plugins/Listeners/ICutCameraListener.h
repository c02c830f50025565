#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Plugins/Listeners/CameraRecords.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The cameras of a cut.
class ICutCameraListener {
 public:
  // At most size - 1 characters and a terminator.
  virtual void MakeCameraName(IClip* clip, IScheduleActor* actor, ResourceReference* reference, char* buffer,
                              std::size_t size) = 0;
  virtual ICamera* CreateCameraEx(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                  const char* name, std::int32_t value, std::uint8_t trackFlag) = 0;
  virtual ICamera* CreateCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                const char* name, std::int32_t ignored) = 0;
  virtual ICamera* FindCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                              const char* name) = 0;
  virtual bool ReleaseCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                             const char* name) = 0;
  virtual bool SetCameraOption(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                               std::int32_t value) = 0;
  virtual void SetCameraLookAt(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                               const Math::Vector& eye, const Math::Vector& target,
                               const Math::Vector& up) = 0;
  virtual bool SetCameraViewMatrix(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                   const Math::Matrix& view) = 0;
  // False: the caller sets the projection matrix instead.
  virtual bool SetCameraLens(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                             float nearPlane, float farPlane, float aspect, float fieldOfView) = 0;
  virtual bool SetCameraProjection(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                   const Math::Matrix& projection) = 0;
  // Eye and target into the frame of the scheduler's base transform; up
  // rotated only.
  virtual void TransformCameraPoints(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                     const Math::Vector& baseRotation, const Math::Vector& basePosition,
                                     Math::Vector& eye, Math::Vector& target, Math::Vector& up) = 0;
  virtual void SetCameraDrawFlag(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                 std::uint8_t flag) = 0;
  virtual void NotifyCameraState(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                 ICamera* camera, const char* name, std::int32_t time,
                                 const CameraParameter* current, const CameraParameter* previous) = 0;
  virtual bool BeginCamera(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name) = 0;
  virtual void EndCamera(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name) = 0;
  // False: the clip applies the record itself through ApplyCameraRecord.
  virtual bool ApplyCameraParameter(IClip* clip, Scheduler::Scheduler* scheduler,
                                    const CameraClipRecord& record) = 0;
  virtual void ApplyCameraRecord(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                 const CameraClipRecord& record, const CameraBindingTransform& transform,
                                 const CameraTargetBinding& binding) = 0;
  virtual void GetCameraOffsets(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                                Math::Vector& chainB, Math::Vector& chainC) = 0;
  virtual ~ICutCameraListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
