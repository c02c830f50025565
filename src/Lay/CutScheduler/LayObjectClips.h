#pragma once

// The layout's own clip kinds: each acts on the layout instance object bound
// to its actor (a unit member actor). The collision clip switches the
// object's collision, the effect clip shows the object and plays its effect
// (or a separate one), the sound clip starts and stops the object's sound
// emitter, and the animation clip plays a motion of the object's base object
// on its model drawable. Every missing link (actor, object, property, kind,
// drawable, effect) makes a step stop silently.
//
// Records are little-endian and start with the cut's 16-byte clip header;
// a record shorter than its kind's size is not read past the header.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Lay/CutScheduler/LaySchedulerClipBase.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

struct LAY_COLLISIONONOFF_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct LAY_VFX_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct LAY_SE_CLIP_DATA {
  std::uint8_t bytes[28];
};
struct LAY_ANIMATION_CLIP_DATA_ {
  std::uint8_t bytes[40];
};

// The layout kinds the clips test (base object and property types).
inline constexpr std::uint32_t kSoundEmitterKind = 6;
inline constexpr std::uint32_t kVfxKind = 15;

// A layout clip over its record type: the record's own fields are read only
// when the record holds them.
template <class DATA>
class LayObjectClip : public LaySchedulerClipBase,
                      public YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<DATA> {
 public:
  using YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<DATA>::BaseClipImpl;

 protected:
  bool IsComplete() const {
    const std::int16_t size = this->GetRecordSize();
    return size > 0 && static_cast<std::size_t>(size) >= sizeof(DATA);
  }
  // The instance object bound to the clip's actor; null without one.
  Parvel::Layout::ILayoutInstanceObject* Resolve(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const;
};

class LayCollisionOnOffClip : public LayObjectClip<LAY_COLLISIONONOFF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LayCollisionOnOffClip";
  static constexpr std::size_t kEnableOffset = 16;

  using LayObjectClip::LayObjectClip;
  // Switches the collision of a collision-box or trigger-box object (others
  // ignore it); entered and left at its start frame, its effect lasts.
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class LayVFXClip : public LayObjectClip<LAY_VFX_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LayVFXClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kKeepOffset = 20;
  static constexpr std::size_t kSpawnOffset = 21;
  // Restart from the effect's start.
  static constexpr std::int32_t kFromStart = -1;

  using LayObjectClip::LayObjectClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  // The effect the last entry started (not owned); null before.
  Parvel::Layout::Kinds::IKindEffectManipulator* GetEffectManipulator() const { return effect_; }

 private:
  Parvel::Layout::Kinds::IKindEffectManipulator* effect_ = nullptr;
};

class LaySEClip : public LayObjectClip<LAY_SE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LaySEClip";
  static constexpr std::size_t kEndOffset = 16;
  static constexpr std::size_t kFadeInOffset = 22;  // signed 16-bit, frames of 1/30 s

  using LayObjectClip::LayObjectClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  // Fade-in frames in milliseconds, truncated toward zero.
  static std::int32_t FadeMilliseconds(std::int16_t frames);
};

class LayAnimationClip : public LayObjectClip<LAY_ANIMATION_CLIP_DATA_> {
 public:
  static constexpr const char* kName = "LayAnimationClip";
  static constexpr std::size_t kNameOffset = 16;
  static constexpr std::size_t kNameSize = 16;
  static constexpr std::size_t kEndOffset = 32;
  // The playback flags handed to the drawable.
  static constexpr std::uint32_t kPlayFlags = 64;

  using LayObjectClip::LayObjectClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnExit(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  std::int32_t GetHandle() const { return handle_; }

 private:
  std::int32_t handle_ = -1;
};

void RegistLayAnimationClip(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLaySEClip(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayVFXClip(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayCollisionOnOffClip(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip
