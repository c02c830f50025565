#pragma once

#include <cstdint>
#include <vector>

#include "src/Cut/Plugins/Sound/SoundEffectClip.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

// Records after the 16-byte clip header (sizes include it); the ones with a
// list take their size from the header.
struct BGMSTOP_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct BGMVOLUME_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct SEVOLUME_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct FOOTSEONOFF_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct SWITCHCAMERA_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct EFFECT_TURNOFF_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct SELECTSKIP_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct STOPSKIP_CLIP_DATA {
  std::uint8_t bytes[16];
};
struct MOTION_CLIP_DATA_ {
  std::uint8_t bytes[24];
};

// Stops the music by number, or the sounds of listed sound-effect clips.
class BGMStopClip : public BaseClipImpl<BGMSTOP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "BGMStopClip";
  static constexpr std::int32_t kMaxKeys = 16;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

// Ramps the music volume.
class BGMVolumeClip : public BaseClipImpl<BGMVOLUME_CLIP_DATA> {
 public:
  static constexpr const char* kName = "BGMVolumeClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

// Ramps the volume of running sound-effect clips.
class SEVolumeClip : public BaseClipImpl<SEVOLUME_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SEVolumeClip";
  struct Entry {
    ISEVolume* volume = nullptr;
    float captured = 0.0f;
    bool bound = false;
  };
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;
  virtual void ApplyVolume(const ClipParameter& parameter, float t);
  virtual void ApplyEntryVolume(Entry& entry, float target, float t);

 private:
  std::vector<Entry, Memory::EngineAllocator<Entry>> entries_;
};

class FootSeOnOffClip : public BaseClipImpl<FOOTSEONOFF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FootSeOnOffClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Makes the camera of a camera clip the current one again.
class SwitchCameraClip : public BaseClipImpl<SWITCHCAMERA_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SwitchCameraClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Ends the effects that listed, running effect clips started.
class EffectTurnOffClip : public BaseClipImpl<EFFECT_TURNOFF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "EffectTurnOffClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
  // The two flag queries of the clip kinds that report data: bit 0 of the
  // byte at 18, and the record data after the index list (4-aligned).
  bool GetReportFlag() const;
  const std::uint8_t* GetReportData() const;
};

class SelectSkipClip : public BaseClipImpl<SELECTSKIP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SelectSkipClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Ends a pending skip: holds the timeline for one frame, then goes on.
class StopSkipClip : public BaseClipImpl<STOPSKIP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "StopSkipClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  std::int32_t GetIdleCount() const { return idleCount_; }

 private:
  std::int32_t idleCount_ = 0;
};

// Plays one motion resource on the actor until the clip finishes or the
// actor lets go of its object.
class MotionClip_ : public BaseClipImpl<MOTION_CLIP_DATA_>, public Scheduler::IActorListener {
 public:
  static constexpr const char* kName = "MotionClip_";
  using BaseClipImpl::BaseClipImpl;
  ~MotionClip_() override;
  MotionClip_(const MotionClip_&) = delete;
  MotionClip_& operator=(const MotionClip_&) = delete;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  void OnActorReleased(Fw::SceneObject::Actor* actor) override;

  std::int32_t GetMotionIndex() const { return motionIndex_; }
  bool IsStopped() const { return stopped_; }

 private:
  void Unwatch();
  std::int32_t motionIndex_ = -1;
  std::int32_t idleCount_ = 0;
  Scheduler::IScheduleActor* watchedActor_ = nullptr;
  bool stopped_ = false;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
