#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Plugins/Camera/CameraObject.h"
#include "src/Cut/Plugins/Listeners/CameraRecords.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Plugins/Listeners/ICutCameraListener.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class CameraResourceNode;

struct CAMERA_CLIP_DATA {
  std::uint8_t bytes[36];
};
struct LOCALCAMERA_CLIP_DATA {
  std::uint8_t bytes[36];
};

// Where the two camera clip records keep their fields.
struct CameraClipLayout {
  std::size_t creation;
  std::size_t option;
  std::size_t flags;
  std::size_t trackKind;
  std::size_t binding;
};

// Drives one cut camera for the clip's length from camera animation data:
// evaluates the camera object at the local time and hands eye, target, up
// and lens to the camera listener, optionally bound to a joint of another
// actor.
class CameraClipBase : public Scheduler::CheckedClip<CAMERA_CLIP_DATA>, public CameraObject::IEventListener {
 public:
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::size_t kBindingSize = 30;
  static constexpr std::uint8_t kBindingFlag = 1u << 0;
  static constexpr std::uint16_t kNoTarget = 0x8000;
  static constexpr std::uint8_t kBindingVersion = 4;  // attribute bytes above 3
  static constexpr float kPlainNear = 0.01f;
  static constexpr float kPlainFar = 10000.0f;
  static constexpr float kBoundNear = 0.1f;
  static constexpr float kBoundFar = 10000.0f;

  CameraClipBase(const std::uint8_t* data, const Scheduler::ClipType* type, const CameraClipLayout& layout)
      : CheckedClip(data, type), layout_(layout) {}
  ~CameraClipBase() override;

  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnExit(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  // CameraObject::IEventListener
  void OnCameraSwitched(std::int32_t time, const CameraParameter* current,
                        const CameraParameter* previous) override;

  const char* GetCameraName() const { return name_; }
  CameraObject* GetCameraObject() const { return camera_; }
  const CameraTargetBinding& GetBinding() const { return binding_; }

 protected:
  // The camera object of the clip's data; null ends the clip.
  virtual CameraObject* LoadCamera(const Scheduler::ClipParameter& parameter) = 0;
  virtual void DropCamera();
  std::uint8_t Version() const { return type_ != nullptr ? type_->attribute : 0; }
  virtual std::uint16_t Option() const;
  bool IsBound() const;

  IScheduleActor* actor_ = nullptr;
  ResourceReference* reference_ = nullptr;
  CameraObject* camera_ = nullptr;

 private:
  void SetUpBinding(const Scheduler::ClipParameter& parameter);
  void ApplyBound(ICutCameraListener& listener, ICamera* camera);
  std::uint8_t TrackFlag(const Scheduler::ClipParameter& parameter) const;
  void Begin(bool begin);

  CameraClipLayout layout_;
  char name_[kNameSize] = {};
  std::uint8_t trackFlag_ = 0;
  CameraTargetBinding binding_;
  CameraBindingTransform transform_;
};

// The camera data comes from an engine resource of the cut's resource
// table, found through the resource listener. Records of version 1 and
// older are not played.
class CameraClip : public CameraClipBase {
 public:
  static constexpr const char* kName = "CameraClip";
  static constexpr std::size_t kSourceOffset = 20;
  static constexpr std::uint8_t kFirstVersion = 2;
  static constexpr std::uint8_t kOptionVersion = 3;
  static constexpr std::uint16_t kDefaultOption = 16;
  static constexpr CameraClipLayout kLayout{24, 26, 28, 30, 34};

  CameraClip(const std::uint8_t* data, const Scheduler::ClipType* type)
      : CameraClipBase(data, type, kLayout) {}
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  bool UsesResource(const std::uint8_t* resourceId) const override;

 protected:
  CameraObject* LoadCamera(const Scheduler::ClipParameter& parameter) override;
  // Records before version 3 carry no option: 16.
  std::uint16_t Option() const override;
};

// The camera data is a local resource of the cut.
class LocalCameraClip : public CameraClipBase {
 public:
  static constexpr const char* kName = "LocalCameraClip";
  static constexpr std::size_t kSourceOffset = 20;
  static constexpr CameraClipLayout kLayout{22, 24, 26, 28, 32};

  LocalCameraClip(const std::uint8_t* data, const Scheduler::ClipType* type)
      : CameraClipBase(data, type, kLayout) {}
  ~LocalCameraClip() override;

 protected:
  CameraObject* LoadCamera(const Scheduler::ClipParameter& parameter) override;
  void DropCamera() override;

 private:
  CameraResourceNode* node_ = nullptr;  // held
  Memory::Alternative::IHandle* parent_ = nullptr;
  Memory::Alternative::IHandle* child_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
