#pragma once

// Clips that drive the clip actor's character's face and idle layers:
// blink and lip-sync modes and their suppression, facial poses, the idle
// sway (auto wave) and its additive motions, and the start and end of a
// queued action. Each acts through one operation of the character.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereFacialBlinkClip_DATA : CLIP_DATA_HEADER {};
struct TalmereFacialLipSyncClip_DATA {
  std::uint8_t bytes[24];
};
struct TalmereFacialIgnoreBlinkClip_DATA : CLIP_DATA_HEADER {};
struct TalmereFacialIgnoreLipSyncClip_DATA : CLIP_DATA_HEADER {};
struct TalmereFacialPoseForSchClip_DATA {
  std::uint8_t bytes[56];
};
struct TalmereFacialPoseForMccClip_DATA {
  std::uint8_t bytes[60];
};
struct TalmereAutoWaveStartClip_DATA : CLIP_DATA_HEADER {};
struct TalmereAutoWaveEndClip_DATA : CLIP_DATA_HEADER {};
struct TalmereMccStopAndAutoWaveClip_DATA {
  std::uint8_t bytes[40];
};
struct TalmereNqActionStartClip_CLIP_DATA : CLIP_DATA_HEADER {};
struct TalmereNqActionEndClip_CLIP_DATA : CLIP_DATA_HEADER {};

class TalmereFacialBlinkClip : public CharaClip<TalmereFacialBlinkClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereFacialLipSyncClip : public CharaClip<TalmereFacialLipSyncClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereFacialIgnoreBlinkClip : public CharaClip<TalmereFacialIgnoreBlinkClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereFacialIgnoreLipSyncClip : public CharaClip<TalmereFacialIgnoreLipSyncClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A facial pose of a cut (slot -1).
class TalmereFacialPoseForSchClip : public CharaClip<TalmereFacialPoseForSchClip_DATA> {
 public:
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::int32_t kNoSlot = -1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A facial pose of a character motion schedule (the record's slot + 1).
class TalmereFacialPoseForMccClip : public CharaClip<TalmereFacialPoseForMccClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereAutoWaveStartClip : public CharaClip<TalmereAutoWaveStartClip_DATA> {
 public:
  static constexpr double kRateUnit = 100.0;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereAutoWaveEndClip : public CharaClip<TalmereAutoWaveEndClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// An additive motion, then the body parts the record names are reset.
class TalmereMccStopAndAutoWaveClip : public CharaClip<TalmereMccStopAndAutoWaveClip_DATA> {
 public:
  static constexpr const char* kAdditiveMotions[] = {"cbna_add_all", "cbna_add_rfix", "cbna_add_lfix",
                                                     "cbna_add_lrfix"};
  struct BodyPart {
    const char* name;
    std::size_t flag;
  };
  // In the order they are reset.
  static constexpr BodyPart kBodyParts[] = {
      {"y_hara", 28}, {"y_ude_r", 24}, {"y_ude_l", 20}, {"y_asi_r", 36}, {"y_asi_l", 32}};
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Starts the queued action in its first idle pass, then ends at its end frame.
class TalmereNqActionStartClip : public CharaClip<TalmereNqActionStartClip_CLIP_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereNqActionEndClip : public CharaClip<TalmereNqActionEndClip_CLIP_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
