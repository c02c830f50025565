#pragma once

// A character's condition ids, which give it its hurt and dying looks and
// the movement blocks, and its sub-status word and sub-motion value, which
// add part motions and schedules (weapon-slot states, pose blends, idle
// variants, numbered sub-motions).

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionHost.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;
class CharaFacialController;
class CharaMainStatusController;

class CharaConditionController {
 public:
  static constexpr std::size_t kConditionCount = 20;
  static constexpr std::uint16_t kKeep = 0xFFFF;

  explicit CharaConditionController(CharaActor* owner) : owner_(owner) {}
  CharaConditionController(const CharaConditionController&) = delete;
  CharaConditionController& operator=(const CharaConditionController&) = delete;

  void Bind(CharaFacialController* facial, CharaMainStatusController* status) {
    facial_ = facial;
    status_ = status;
  }
  void Setup() {
    TraceCharaCall(owner_, "Condition.Setup");
    Refresh();
  }
  void Update(float) { TraceCharaCall(owner_, "Condition.Update"); }
  // Each id other than 0xFFFF (-1) replaces the stored one.
  void SetConditions(const std::array<std::uint16_t, kConditionCount>& ids, bool refresh);
  void SetEnabled(bool enabled) {
    TraceCharaCall(owner_, "Condition.SetEnabled");
    enabled_ = enabled;
  }
  // The dying or hurt look (facial default, weak idles) or none of it.
  void Refresh();
  bool BlocksMovement() const;
  bool BlocksTurning() const;
  const std::array<std::uint16_t, kConditionCount>& GetConditions() const { return ids_; }
  bool IsEnabled() const { return enabled_; }

 private:
  bool Has(std::uint16_t id) const;
  bool HasIn(std::uint16_t first, std::uint16_t last) const;

  CharaActor* owner_;
  CharaFacialController* facial_ = nullptr;
  CharaMainStatusController* status_ = nullptr;
  std::array<std::uint16_t, kConditionCount> ids_{};
  bool enabled_ = true;
};

// What the sub-status controller asks of its character.
class CharaSubStatusHost {
 public:
  virtual ~CharaSubStatusHost() = default;
  virtual Chara::Motion::CharaMotionHost* Motions() = 0;
  // The character's own "bcs" schedule of that name ("caster" and "target"
  // the character); false when it has none.
  virtual bool PlayOwnSchedule(const char* name) = 0;
  // 'cibb' option bytes 53 (sub-motion split, 0-7) and 59 (mask).
  virtual std::uint32_t GetSubMotionSplit() const = 0;
  virtual std::uint32_t GetSubMotionMask() const = 0;
  // The main status controller's eight pose-blend bits.
  virtual bool TestPoseBlendBit(std::int32_t /*n*/) const { return false; }
  virtual void SetPoseBlendBit(std::int32_t /*n*/, bool /*on*/) {}
  // The main status kind now.
  virtual std::uint32_t GetMainStatus() const { return 0; }
  // The 'cibc' idle name at (row, column); false without one.
  virtual bool GetIdleName(std::uint32_t /*row*/, std::uint32_t /*column*/,
                           Chara::Motion::MotionName& /*out*/) const {
    return false;
  }
  // The override of "cbbm_id0" in name-override table 0, set or removed,
  // followed by the status controller's refresh.
  virtual void SetIdleOverride(const char* /*name*/) {}
  virtual void RemoveIdleOverride() {}
  // The pending actions of channels 19-21 from their packed word.
  virtual void SetPendingChannelsPacked(std::uint16_t /*word*/) {}
  // A weapon slot's first and second 2-bit states.
  virtual void SetWeaponFirstState(std::uint32_t /*slot*/, std::uint32_t /*state*/) {}
  virtual void SetWeaponSecondState(std::uint32_t /*slot*/, std::uint32_t /*state*/) {}
};

class CharaSubStatusController {
 public:
  static constexpr std::size_t kSlots = 8;
  static constexpr std::int32_t kBodyPriority = 64;
  static constexpr std::int32_t kPartPriority = 128;

  explicit CharaSubStatusController(CharaActor* owner) : owner_(owner) {}
  ~CharaSubStatusController();
  CharaSubStatusController(const CharaSubStatusController&) = delete;
  CharaSubStatusController& operator=(const CharaSubStatusController&) = delete;

  void SetHost(CharaSubStatusHost* host) { host_ = host; }
  void Setup() { TraceCharaCall(owner_, "SubStatus.Setup"); }
  void Reset();
  void Update() { TraceCharaCall(owner_, "SubStatus.Update"); }
  // Ignored when equal to the last word: weapon-slot states, pose blends, then by the main
  // status the idle variant (2, 4, 5, 13) or the pending actions of channels
  // 19-21 (7, 8, 9).
  void SetSubStatus(std::int32_t word);
  // The pose-blend schedules and part motions of the word's flags (bit 6
  // slot 1 ... bit 0 slot 7); true when a schedule played.
  bool PlayPoseBlends(std::uint32_t word, bool init);
  const char* GetPoseBlendName(std::size_t slot) const { return poseBlends_[slot].name.c_str(); }
  std::int32_t GetSubStatus() const { return word_; }
  // The 16-bit word from which the pending actions of channels 19-21 are set.
  std::uint16_t GetPackedChannelWord() const { return packed_; }
  void SetPackedChannelWord(std::uint16_t word) { packed_ = word; }

  // Numbered sub-motion and on-flags from one value (init: the "init_"
  // schedules of a change applied at set-up).
  void SetSubMotion(std::uint32_t value, bool init);
  std::uint32_t GetSubMotion() const { return lastSubMotion_; }
  const char* GetSlotName(std::size_t slot) const { return slots_[slot].name.c_str(); }
  const char* GetNumberedName() const { return numbered_.name.c_str(); }

  // The pose-blend schedule "pb_" + c1 c2 + "_" + c3 c4 for the pose-blend
  // bits before a change and the new word.
  static std::string PoseBlendScheduleName(bool bit5Before, bool bit6Before, std::uint32_t word);

 private:
  struct Slot {
    Chara::Motion::CharaMotionObject* motion = nullptr;
    std::string name;
  };
  void Release(Slot& slot);
  bool PlayFirst(Slot& slot, const std::string& body, const std::string& part1, const std::string& part2);
  bool PlayFirstOf(Slot& slot, std::initializer_list<std::pair<std::string, std::int32_t>> candidates);
  void ApplyIdleVariant(std::uint32_t word);
  void ApplyWeaponStates(std::uint32_t word);

  CharaActor* owner_;
  CharaSubStatusHost* host_ = nullptr;
  std::int32_t word_ = 0;
  std::uint16_t packed_ = 0;
  std::array<Slot, kSlots> slots_{};
  std::array<Slot, kSlots> poseBlends_{};
  // The idle flags of the last word: bit 16, bits 8-11 and bits 12-15 set.
  bool battleIdleOn_ = false;
  bool lowIdleOn_ = false;
  bool highIdleOn_ = false;
  Slot numbered_;
  std::uint32_t lastSubMotion_ = 0;
};

// The character actor's answers to its sub-status controller.
std::unique_ptr<CharaSubStatusHost> MakeCharaSubStatusHost(CharaActor& owner);

}  // namespace Application::Scene::Actor::Chara::Core
