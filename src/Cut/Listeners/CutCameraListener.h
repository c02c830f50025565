#pragma once

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Plugins/Listeners/ICutCameraListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::CameraBindingTransform;
using Plugins::CameraClipRecord;
using Plugins::CameraParameter;
using Plugins::CameraTargetBinding;
using Plugins::ICamera;
using Plugins::IClip;
using Plugins::IScheduleActor;
using Plugins::ResourceReference;

// The engine's camera listener over the world's camera manager.
class CutCameraListener : public Plugins::ICutCameraListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kNameFormat = "Cut_Camera_%8p";

  void MakeCameraName(IClip* clip, IScheduleActor* actor, ResourceReference* reference, char* buffer,
                      std::size_t size) override;
  ICamera* CreateCameraEx(IClip* clip, IScheduleActor* actor, ResourceReference* reference, const char* name,
                          std::int32_t value, std::uint8_t trackFlag) override;
  ICamera* CreateCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference, const char* name,
                        std::int32_t ignored) override;
  ICamera* FindCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                      const char* name) override;
  bool ReleaseCamera(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                     const char* name) override;
  bool SetCameraOption(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                       std::int32_t value) override;
  void SetCameraLookAt(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                       const Math::Vector& eye, const Math::Vector& target, const Math::Vector& up) override;
  bool SetCameraViewMatrix(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                           const Math::Matrix& view) override;
  bool SetCameraLens(IClip*, IScheduleActor*, ICamera*, const char*, float, float, float, float) override {
    return false;
  }
  bool SetCameraProjection(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                           const Math::Matrix& projection) override;
  void TransformCameraPoints(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                             const Math::Vector& baseRotation, const Math::Vector& basePosition,
                             Math::Vector& eye, Math::Vector& target, Math::Vector& up) override;
  void SetCameraDrawFlag(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                         std::uint8_t flag) override;
  void NotifyCameraState(IClip*, IScheduleActor*, ResourceReference*, ICamera*, const char*, std::int32_t,
                         const CameraParameter*, const CameraParameter*) override {}
  bool BeginCamera(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name) override;
  void EndCamera(IClip*, IScheduleActor*, ICamera*, const char*) override {}
  bool ApplyCameraParameter(IClip*, Scheduler::Scheduler*, const CameraClipRecord&) override { return false; }
  void ApplyCameraRecord(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                         const CameraClipRecord& record, const CameraBindingTransform& transform,
                         const CameraTargetBinding& binding) override;
  void GetCameraOffsets(IClip* clip, IScheduleActor* actor, ICamera* camera, const char* name,
                        Math::Vector& chainB, Math::Vector& chainC) override;

  // The left-handed look-at view matrix of eye, target and up.
  static Math::Matrix LookAtLeftHanded(const Math::Vector& eye, const Math::Vector& target,
                                       const Math::Vector& up);
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
