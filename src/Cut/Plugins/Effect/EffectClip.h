#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct EFFECT_CLIP_DATA {
  std::uint8_t bytes[36];
};

// Creates a visual effect through the effect listener, attaches it to the
// actor, moves it along the record's curves and stops or keeps it at the end.
class EffectClip : public Scheduler::CheckedClip<EFFECT_CLIP_DATA>, public IEffectListener {
 public:
  static constexpr const char* kName = "EffectClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kIdentifierOffset = 20;
  static constexpr std::size_t kCurveLengthOffset = 24;
  static constexpr std::size_t kResourceOffset = 28;
  static constexpr std::size_t kFlagsOffset = 30;
  static constexpr std::size_t kNoComposeOffset = 31;
  static constexpr std::size_t kEntryCountOffset = 32;
  static constexpr std::size_t kEntriesOffset = 36;
  static constexpr std::size_t kEntrySize = 12;
  static constexpr std::uint8_t kKeepFlag = 1u << 0;
  static constexpr std::uint8_t kRunPastEndFlag = 1u << 1;
  static constexpr std::uint8_t kQueryFlag = 1u << 2;

  using CheckedClip::CheckedClip;
  ~EffectClip() override;

  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  void OnExit(const Scheduler::ClipParameter& parameter) override;
  void OnFinish(const Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;
  void ResumeClip() override;
  void PauseClip() override;
  // The first of the clip interface's flag queries: flag bit 2.
  bool GetQueryFlag() const { return IsComplete() && (Flags() & kQueryFlag) != 0; }
  // The address after the 12-byte entries.
  const std::uint8_t* GetEntriesEnd() const;
  IEffect* GetEffect() const { return effect_; }

  // IEffectListener: the effect reports its end, or that it is gone.
  void OnEffectStarted(IEffect*) override {}
  void OnEffectEnded(IEffect* effect) override;
  void OnEffectReleased(IEffect* effect) override;

 protected:
  // Sets up the movement curves from the record's local resource.
  void OpenMovementCurve(const Scheduler::ClipParameter& parameter);

 private:
  std::uint8_t Flags() const { return data_[kFlagsOffset]; }
  std::int32_t EntryCount() const;
  bool HasEffectLeaf() const;
  void Restart();
  void ReleaseEffect(std::uint8_t keep);

  IScheduleActor* actor_ = nullptr;
  IEffect* effect_ = nullptr;
  CurveSource curves_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
