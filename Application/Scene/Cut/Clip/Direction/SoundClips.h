#pragma once

// Sound clips: a sound effect or voice on an actor (variants chosen by the
// character; synchronised starts across clips), master and category volume,
// pausing an actor's sound slot, the cut's music and a character's actor
// sound.
//
// Synchronised sounds: every sound clip whose start is synchronised counts
// itself in one process-wide counter (interlocked) and holds its schedule
// until its sound is loaded; when the counter reaches 0 every such clip
// starts in the same later pass (a clip starts in the pass after the one in
// which its sound became ready, so that clips of one pass see the same
// count). A clip leaves the count when its sound is loaded,
// when its start fails, when it ends before, and after kSyncWaitLimit passes
// without its sound becoming ready (with a debugger message), so that one
// failing clip cannot hold the others for ever.

#include <atomic>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereSoundClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereSoundVolumeClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereSoundPauseClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereBgmClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereActorSoundClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};

// The number of sound clips whose synchronised start is pending.
std::int32_t GetPendingSyncSounds();
// The variant index of a character body type (1 to 18; others give 0).
std::int32_t BodyTypeVariant(std::int32_t bodyType);

class TalmereSoundClip : public DirectionClip<TalmereSoundClip_CLIP_DATA_HEADER> {
 public:
  // Flag bits of the record (version 2).
  static constexpr std::uint32_t kPositional = 1u << 0;
  static constexpr std::uint32_t kBySoundType = 1u << 1;
  static constexpr std::uint32_t kByBodyType = 1u << 2;
  static constexpr std::uint32_t kSynchronised = 1u << 3;
  // The clip's state bits.
  static constexpr std::uint8_t kStarted = 1u << 0;
  static constexpr std::uint8_t kSlotSound = 1u << 1;
  static constexpr std::uint8_t kSyncPending = 1u << 2;
  static constexpr std::uint8_t kIsPositional = 1u << 3;
  static constexpr std::uint8_t kPreloaded = 1u << 4;
  // Idle passes a synchronised clip waits for its sound (5 s at 30 passes).
  static constexpr std::int32_t kSyncWaitLimit = 150;

  using DirectionClip::DirectionClip;
  ~TalmereSoundClip() override { LeaveCount(); }
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  std::uint8_t GetFlags() const { return flags_; }
  std::int32_t GetSoundId() const { return sound_; }

 private:
  bool Start(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  void SyncStart(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  // Stops the synchronised start and leaves the count.
  void GiveUpSync();
  void LeaveCount();

  std::uint8_t flags_ = 0;
  bool counted_ = false;
  std::int32_t slot_ = 0;
  std::int32_t sound_ = 0;
  float volume_ = 1.0f;
  std::int32_t fade_ = 0;
  std::int32_t waited_ = 0;
  ISoundEmitter* emitter_ = nullptr;
};

class TalmereSoundVolumeClip : public DirectionClip<TalmereSoundVolumeClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kCategoryOne = 5;
  static constexpr std::int32_t kCategoryTwo = 7;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereSoundPauseClip : public DirectionClip<TalmereSoundPauseClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereBgmClip : public DirectionClip<TalmereBgmClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereActorSoundClip : public DirectionClip<TalmereActorSoundClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
