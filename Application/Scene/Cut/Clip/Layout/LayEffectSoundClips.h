#pragma once

// The layout clips that start and stop the effects and sounds a layout
// places (in the place of the layout system's default clips of the same
// names), and the environment-sound clip that switches a sound of the
// current weather on while the time of day lies within the clip and the
// camera's place matches the clip's conditions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"

namespace Application::Scene::Cut::Clip {

using LayoutClipBase = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip::LaySchedulerClipBase;

struct LAY_VFX_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct LAY_SE_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct LAY_SE_FADE_OUT_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct LAY_TALMERE_ENV_SOUND_CLIP_DATA {
  std::uint8_t bytes[72];
};

class LayVFXClip : public LayoutClipBase, public BaseClipImpl<LAY_VFX_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LayVFXClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kWaitFlagOffset = 20;
  static constexpr std::size_t kNewInstanceOffset = 21;
  static constexpr std::size_t kOffsetFlagOffset = 22;
  static constexpr std::size_t kStartOffsetOffset = 24;

  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  ILayEffectManipulator* GetHandle() const { return handle_; }

 private:
  bool IsComplete() const { return GetRecordBytes() >= sizeof(LAY_VFX_CLIP_DATA); }
  bool Flag(std::size_t offset) const { return data_[offset] != 0; }

  ILayEffectManipulator* handle_ = nullptr;
};

class LaySEClip : public LayoutClipBase, public BaseClipImpl<LAY_SE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LaySEClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kKeepOffset = 20;
  static constexpr std::size_t kFadeInOffset = 22;  // signed 16-bit frames
  static constexpr std::size_t kFadeOutOffset = 24;

  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  bool IsComplete() const { return GetRecordBytes() >= sizeof(LAY_SE_CLIP_DATA); }
};

class LaySEFadeOutClip : public LayoutClipBase, public BaseClipImpl<LAY_SE_FADE_OUT_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LaySEFadeOutClip";
  static constexpr std::size_t kFadeOutOffset = 16;

  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class LayTalmereEnvSoundClip : public LayoutClipBase, public BaseClipImpl<LAY_TALMERE_ENV_SOUND_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LayTalmereEnvSoundClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kAreaIdOffset = 20;
  static constexpr std::size_t kConditionOffset = 21;
  static constexpr std::size_t kAreaNameOffset = 24;
  static constexpr std::size_t kAreaNameSize = 32;
  static constexpr std::size_t kSecondNameOffset = 56;
  static constexpr std::size_t kSecondNameSize = 16;
  // Second conditions.
  static constexpr std::uint8_t kNoSecond = 0;
  static constexpr std::uint8_t kSecondEquals = 1;
  static constexpr std::uint8_t kSecondDiffers = 2;

  LayTalmereEnvSoundClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  std::int32_t GetEndFrame() const override;
  // The time of day reaches the clip here: it decides whether its sound is
  // wanted and reports it (the local frame itself is not kept).
  void SetLocalTime(std::int32_t time) override;

  LayoutInstance* GetSound() const { return sound_; }
  // The last decision (false before any).
  bool IsWanted() const { return wanted_; }

 private:
  bool IsComplete() const { return GetRecordBytes() >= sizeof(LAY_TALMERE_ENV_SOUND_CLIP_DATA); }
  bool Wanted(std::int32_t frame) const;

  LayoutInstance* sound_ = nullptr;
  std::string areaName_;
  std::string secondName_;
  std::uint8_t condition_ = kNoSecond;
  std::uint8_t areaId_ = 0;
  bool wanted_ = false;
};

}  // namespace Application::Scene::Cut::Clip
