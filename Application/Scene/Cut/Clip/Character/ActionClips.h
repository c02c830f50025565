#pragma once

// Clips that let an action's schedule steer the clip actor's character
// (choose the action and its attack and damage reactions, kick a sub-status
// schedule, force a main status, stop movement, play the action's sounds per
// target) and the weapon clips, which go through the actor's clip listener.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereActionSelectClip_DATA {
  std::uint8_t bytes[48];
};
struct TalmereActionSelectAttackClip_DATA {
  std::uint8_t bytes[16];
};
struct TalmereActionSelectDamageMccClip_DATA {
  std::uint8_t bytes[16];
};
struct TalmereActionSubStatusSchKickClip_DATA : CLIP_DATA_HEADER {};
struct TalmereActionMainStatusDummyClip_DATA : CLIP_DATA_HEADER {};
struct TalmereClientMoveStopClip_DATA : CLIP_DATA_HEADER {};
struct TalmereServerMoveStopClip_DATA : CLIP_DATA_HEADER {};
struct TalmereCharaActionSoundClip_CLIP_DATA {
  std::uint8_t bytes[32];
};
struct TalmereWeaponAutoConstClip_DATA {
  std::uint8_t bytes[24];
};
struct TalmereWeaponAutoScaleClip_DATA {
  std::uint8_t bytes[28];
};
struct TalmereWeaponAnimationClip_DATA {
  std::uint8_t bytes[60];
};
// The header alone.
struct TalmerePutActionLogClip_DATA {
  std::uint8_t bytes[16];
};

class TalmereActionSelectClip : public CharaClip<TalmereActionSelectClip_DATA> {
 public:
  static constexpr std::size_t kNameSize = 32;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereActionSelectAttackClip : public CharaClip<TalmereActionSelectAttackClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereActionSelectDamageMccClip : public CharaClip<TalmereActionSelectDamageMccClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Enters the schedule's action result into the bound character's action log.
class TalmerePutActionLogClip : public CharaClip<TalmerePutActionLogClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereActionSubStatusSchKickClip : public CharaClip<TalmereActionSubStatusSchKickClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Forces a main status by index; an index outside the table is ignored.
class TalmereActionMainStatusDummyClip : public CharaClip<TalmereActionMainStatusDummyClip_DATA> {
 public:
  static constexpr std::int32_t kStatuses[] = {2, 7, 1, 4, 3, 7};
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereClientMoveStopClip : public CharaClip<TalmereClientMoveStopClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereServerMoveStopClip : public CharaClip<TalmereServerMoveStopClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// The action's sounds: one given directly by the record, or one per target
// of the action's result by the target's kind and the field of its flags.
class TalmereCharaActionSoundClip : public CharaClip<TalmereCharaActionSoundClip_CLIP_DATA> {
 public:
  static constexpr std::int32_t kDirectKindCode = 20;
  static constexpr std::int32_t kDirectKind = 6;
  static constexpr std::int32_t kReactionSound = 7;
  static constexpr std::int32_t kSecondReactionSound = 8;
  static constexpr std::int32_t kAnyVariant = -1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // The column of a target's bits 2-5 field; -1 skips the target.
  static std::int32_t ColumnOf(std::uint32_t field);
};

class TalmereWeaponAutoConstClip : public CharaClip<TalmereWeaponAutoConstClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereWeaponAutoScaleClip : public CharaClip<TalmereWeaponAutoScaleClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereWeaponAnimationClip : public CharaClip<TalmereWeaponAnimationClip_DATA> {
 public:
  static constexpr std::size_t kNameSize = 32;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
