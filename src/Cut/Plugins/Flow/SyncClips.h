#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Records (sizes include the 16-byte header; the clip-sync record ends with
// its list of clip indices).
struct CLIPSYNC_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct FRAMESYNC_CLIP_DATA {
  std::uint8_t bytes[24];
};

// Holds the timeline until all (or any) of a list of clips of the cut have
// exited or finished.
class ClipSyncClip : public Scheduler::CheckedClip<CLIPSYNC_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ClipSyncClip";
  static constexpr std::size_t kCountOffset = 16;
  static constexpr std::size_t kListOffset = 20;
  static constexpr std::uint16_t kAllFlag = 0x8000;
  static constexpr std::uint16_t kCountMask = 0x7FFF;

  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;

  // The number of awaited clips the record's size leaves room for.
  std::uint16_t GetWaitCount() const;
  bool WaitsForAll() const;

 private:
  bool IsReleased(const Scheduler::ClipParameter& parameter) const;
  std::int32_t own_ = 0;
};

// Holds the timeline for a number of frames plus a random extra.
class FrameSyncClip : public Scheduler::CheckedClip<FRAMESYNC_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FrameSyncClip";
  static constexpr std::size_t kWaitOffset = 16;
  static constexpr std::size_t kExtraOffset = 20;

  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  std::int64_t GetTarget() const { return target_; }

 private:
  std::int64_t target_ = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
