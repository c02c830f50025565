#pragma once

// Clips that connect a cut with its surroundings through values: a
// character's appearance number or category as the clip's value, the number
// register the cut manager actor reports as the cut's result, a result
// reported at once with the schedule held until the game answers, and the
// chant clips of an action's schedule (hold until the action's state value
// arrives, play an interruption cut, a result marker).

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Character/CharacterClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereGetActorNumberClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereGetActorCategoryClip_CLIP_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereReturnRegisterClip_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmerePendingStopClip_DATA_HEADER : CLIP_DATA_HEADER {};
struct TalmereCastResultClip_DATA : CLIP_DATA_HEADER {};
struct TalmereChantSyncClip_DATA {
  std::uint8_t bytes[16];
};
struct TALMERE_CANCEL_CHANT_SYNC_CLIP_DATA {
  std::uint8_t bytes[36];
};

// A clip whose value is a 32-bit number found on entry (-1 until found).
template <class DATA>
class CharaValueClip : public CharaClip<DATA> {
 public:
  static constexpr std::int32_t kNoValue = -1;
  using CharaClip<DATA>::CharaClip;
  void SetValue(std::int32_t value) { value_ = value; }
  std::int32_t GetValue() const { return value_; }
  // Branch and register clips read the whole number.
  std::int32_t GetValue16() const override { return value_; }
  void SetValue16(std::int16_t value) override { value_ = value; }

 protected:
  // The character bound to the cut actor the record's word at 20 names.
  ICharaQuery* QueriedCharacter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const;

 private:
  std::int32_t value_ = kNoValue;
};

class TalmereGetActorNumberClip : public CharaValueClip<TalmereGetActorNumberClip_CLIP_DATA_HEADER> {
 public:
  using CharaValueClip::CharaValueClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereGetActorCategoryClip : public CharaValueClip<TalmereGetActorCategoryClip_CLIP_DATA_HEADER> {
 public:
  static constexpr std::int32_t kCharacterCategory = 0;
  static constexpr std::int32_t kBodyCategory = 1;
  using CharaValueClip::CharaValueClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

class TalmereReturnRegisterClip : public CharaClip<TalmereReturnRegisterClip_DATA_HEADER> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Reports the cut's result now and holds the schedule until the game has
// answered with new cut registers.
class TalmerePendingStopClip : public CharaClip<TalmerePendingStopClip_DATA_HEADER> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// A marker: it enters and does nothing else.
class TalmereCastResultClip : public CharaClip<TalmereCastResultClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

// Holds the schedule until its action parameter carries a state value, then
// answers that value.
class TalmereChantSyncClip : public CharaClip<TalmereChantSyncClip_DATA> {
 public:
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetValue() const { return GetValue16(); }
};

class TalmereCancelChantSyncClip : public CharaClip<TALMERE_CANCEL_CHANT_SYNC_CLIP_DATA> {
 public:
  static constexpr std::size_t kCutName = 17;
  static constexpr std::size_t kCutNameSize = 16;
  using CharaClip::CharaClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
