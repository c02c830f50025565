#pragma once

// Clips that act on the character a cut actor stands for: the turn, the
// footsteps, the idle motion and motion blending, the action and status
// calls, and the equipment clips (which speak to the actor's clip listener).

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereTurnClip_CLIP_DATA : CLIP_DATA_HEADER {};
struct TalmereFootstepOnOffClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereFootstepTriggerClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereFootstepLoopTriggerClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereNqIdleSetClip_DATA {
  std::uint8_t bytes[48];
};
struct TalmereNqMotionBlendOnOffClip_DATA {
  std::uint8_t bytes[24];
};
struct TalmereActionCallClip_CLIP_DATA_HEADER {
  std::uint8_t bytes[24];
};
struct TalmereStatusCallClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereEquipConstrainClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereEquipUnconstrainClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereEquipShowHideClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereEquipScaleClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};

// Turns the bound character and waits for the turn, at most kMaxIdlePasses.
class TalmereTurnClip : public DirectionClip<TalmereTurnClip_CLIP_DATA> {
 public:
  static constexpr std::int32_t kMaxIdlePasses = 90;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

 private:
  std::int32_t idle_ = 0;
};

class TalmereFootstepOnOffClip : public DirectionClip<TalmereFootstepOnOffClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereFootstepTriggerClip : public DirectionClip<TalmereFootstepTriggerClip_CLIP_DATA_HEADER> {
 public:
  // Feet up to this value are passed as -1.
  static constexpr std::int32_t kLastUnnamedFoot = 11;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Repeats a footstep while it runs: from its start for its length in frames.
class TalmereFootstepLoopTriggerClip : public DirectionClip<TalmereFootstepLoopTriggerClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  FootLoopRequest Request(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const;
};

// The character's idle motion; names longer than the character keeps are
// refused (the idle motion stays as it was).
class TalmereNqIdleSetClip : public DirectionClip<TalmereNqIdleSetClip_DATA> {
 public:
  static constexpr std::size_t kNameSize = 32;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereNqMotionBlendOnOffClip : public DirectionClip<TalmereNqMotionBlendOnOffClip_DATA> {
 public:
  static constexpr std::int32_t kOff = -1;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Makes the subject character perform an action on the proxies the record
// names (at most ActionRequest::kMaxTargets; entries are read only within
// the record).
class TalmereActionCallClip : public DirectionClip<TalmereActionCallClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::uint8_t kCallAction = 2;
  static constexpr std::size_t kIdEntrySize = 8;
  static constexpr std::size_t kNameEntrySize = 36;
  static constexpr std::size_t kEntryNameSize = 32;
  static constexpr const char* kOwnActorKey = "Empty";
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

 private:
  // The key text of the entry at `offset` and the entry's size; false when
  // the entry does not lie within the record.
  bool ReadEntry(std::size_t offset, std::string& key, std::size_t& size) const;
};

class TalmereStatusCallClip : public DirectionClip<TalmereStatusCallClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // The value the character is told for a record status.
  static std::int32_t MapStatus(std::int32_t status);
};

class TalmereEquipConstrainClip : public DirectionClip<TalmereEquipConstrainClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::size_t kTableOffset = 68;
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetNameOffset() const;
  // The attach-point name (null when it does not end within the record).
  const char* GetAttachPointName() const;
};

class TalmereEquipUnconstrainClip : public DirectionClip<TalmereEquipUnconstrainClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereEquipShowHideClip : public DirectionClip<TalmereEquipShowHideClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereEquipScaleClip : public DirectionClip<TalmereEquipScaleClip_CLIP_DATA_HEADER> {
 public:
  using DirectionClip::DirectionClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
