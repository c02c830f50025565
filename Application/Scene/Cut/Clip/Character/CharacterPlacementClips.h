#pragma once

// Clips that place a cut's character, show or hide an actor, and hand the
// character's IK controller and physics draw controller their settings.
// Each acts when it starts (the physics draw clip also when it ends).

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereSetPosClip_CLIP_DATA {
  std::uint8_t bytes[64];
};
struct TalmereShowHideClip_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct IKTARGETLIMIT_CLIP_DATA {
  std::uint8_t bytes[56];
};
struct PHYSICSENABLEDRAW_CLIP_DATA {
  std::uint8_t bytes[28];
};

// Takes the character's position, rotation and scale, replaces the
// components the record enables, maps them through the schedule's origin
// for an actor placed relative to it, and sets position and rotation.
class TalmereSetPosClip : public CharaClip<TalmereSetPosClip_CLIP_DATA> {
 public:
  static constexpr std::size_t kPosition = 16;
  static constexpr std::size_t kRotation = 28;
  static constexpr std::size_t kScale = 40;
  static constexpr std::size_t kPositionEnables = 52;
  static constexpr std::size_t kKeepFlag = 55;
  static constexpr std::size_t kRotationEnables = 56;
  static constexpr std::size_t kScaleEnables = 60;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereShowHideClip : public CharaClip<TalmereShowHideClip_CLIP_DATA> {
 public:
  static constexpr std::size_t kShow = 16;
  static constexpr std::uint8_t kShowValue = 1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A named IK set-up with six limits and per-node entries. Entries are read
// only as far as the record's size reaches.
class TalmereIKTargetLimitClip : public CharaClip<IKTARGETLIMIT_CLIP_DATA> {
 public:
  static constexpr std::size_t kWithEntries = 16;
  static constexpr std::size_t kEntryCount = 17;
  static constexpr std::size_t kSetupName = 20;
  static constexpr std::size_t kTargetName = 22;
  static constexpr std::size_t kLimits = 24;
  static constexpr std::size_t kEntries = 52;
  static constexpr std::size_t kEntrySize = 100;
  static constexpr std::size_t kEntryVectors = 4;
  static constexpr std::size_t kVectorsPerEntry = 8;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  // The request the record makes (frame word 0); false when a name is missing.
  bool BuildRequest(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                    IKLimitRequest& out) const;
};

// Physics entries drawn for the clip's span; the end frame is in cut frames.
class TalmerePhysicsEnableDrawClip : public CharaClip<PHYSICSENABLEDRAW_CLIP_DATA> {
 public:
  static constexpr std::size_t kEntryCount = 16;
  static constexpr std::size_t kEndFrame = 18;
  static constexpr std::size_t kEntries = 20;
  static constexpr std::size_t kEntryOverhead = 7;
  static constexpr std::size_t kEntryLength = 4;
  static constexpr std::size_t kEntryFlags = 5;
  static constexpr std::uint8_t kFlagBit = 1u << 2;
  static constexpr std::size_t kAlignment = 4;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  // The byte after the entries, rounded up to four bytes from the record's start.
  const std::uint8_t* GetExtraData() const;
  // The entries within the record (an entry that does not end within it
  // ends the list) and the offset of each.
  std::vector<PhysicsDrawRequest::Entry> ReadEntries(std::vector<std::size_t>* offsets = nullptr) const;

 private:
  std::size_t entryOverhead_ = kEntryOverhead;
};

}  // namespace Application::Scene::Cut::Clip
