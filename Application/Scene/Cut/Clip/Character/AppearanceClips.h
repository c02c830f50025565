#pragma once

// Clips that change how the clip actor's character looks: scale, shape
// animation, node-group mask, visual variant, character class, colour fade,
// attribute visibility, shadow switches and exposure to the cut lights.
// Each acts on entry (the colour fade also on finish) through one operation
// of the character; an actor bound to no character is left alone.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Cut::Clip {

struct TalmereScaleClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCharaShapeAnimeClip_DATA {
  std::uint8_t bytes[56];
};
struct TalmereCharaNodeGroupMaskClip_DATA_HEADER {
  std::uint8_t bytes[16];
};
struct TalmereCharaVisualClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCharaActorClassIdClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCharaColorFadeClip_CLIP_DATA_HEADER {
  std::uint8_t bytes[24];
};
struct TalmereCharaAttrShowHideClip_DATA_HEADER {
  std::uint8_t bytes[16];
};
struct TalmereCharaShadowOnOffClip_DATA {
  std::uint8_t bytes[24];
};
struct TalmereLightActorClip_DATA_HEADER : CLIP_DATA_HEADER {};

class TalmereScaleClip : public CharaClip<TalmereScaleClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kModePreset = 0;
  static constexpr std::int32_t kModeUniform = 1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCharaShapeAnimeClip : public CharaClip<TalmereCharaShapeAnimeClip_DATA> {
 public:
  static constexpr std::size_t kNameSize = 32;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCharaNodeGroupMaskClip : public CharaClip<TalmereCharaNodeGroupMaskClip_DATA_HEADER> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCharaVisualClip : public CharaClip<TalmereCharaVisualClip_CLIP_DATA_HEADER> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Registers a proxy's character class with the cut manager actor.
class TalmereCharaActorClassIdClip : public CharaClip<TalmereCharaActorClassIdClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kSourceRegister = 0;
  static constexpr std::int32_t kSourceLiteral = 1;
  static constexpr std::int32_t kNoClass = -1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A colour fade started once: on entry, or on finish when the character was
// not there on entry.
class TalmereCharaColorFadeClip : public CharaClip<TalmereCharaColorFadeClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kKindFade = 0;
  // Engine ticks of a second and cut frames of a second.
  static constexpr std::int64_t kTicksPerSecond = YORB::Ulka::Engine::Common::kTicksPerSecond;
  static constexpr std::int64_t kFramesPerSecond = YORB::Ulka::Engine::Common::kRecordFramesPerSecond;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnFinish(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  bool IsDone() const { return done_; }

 private:
  void Fade(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  bool done_ = false;
};

class TalmereCharaAttrShowHideClip : public CharaClip<TalmereCharaAttrShowHideClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kName = 16;
  static constexpr std::size_t kNameEnd = 48;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereCharaShadowOnOffClip : public CharaClip<TalmereCharaShadowOnOffClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereLightActorClip : public CharaClip<TalmereLightActorClip_DATA_HEADER> {
 public:
  // The character controller's flag that follows the cut's character group.
  static constexpr std::int32_t kControllerBit = 1;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
