#pragma once

// The effect and target parameters of an action, handed to the clips of the
// schedules it starts: the target entries with the current target, the
// state value (its listeners hear every change), the effect stage and the
// start results. The record is a schedule parameter record of its own class
// (tag "vfx").

#include <cstdint>
#include <utility>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Vfx/IVfxTalmereParameterListener.h"

namespace Application::Scene::Vfx {

// One caster or target record: its key, the actor id and a further word
// (12 bytes). The key is a small code instead of a pointer to the literal
// "caster" or "target" so that the record keeps its size on 64 bits; 0 is
// the null key, and an all-zero record stands for "none".
struct VfxTarget {
  std::uint32_t kind = 0;
  std::uint32_t targetId = 0;
  std::uint32_t extra = 0;
};
static_assert(sizeof(VfxTarget) == 12);
using ParameterRecord = VfxTarget;

struct ParameterKey {
  static constexpr std::uint32_t kNone = 0;
  static constexpr std::uint32_t kCaster = 1;  // "caster"
  static constexpr std::uint32_t kTarget = 2;  // "target"
  // The literal a key stands for; null for the null key or an unknown one.
  static const char* Name(std::uint32_t key);
};

// The part of a character's action record that the parameter carries: the
// caster, up to 18 targets each with a valid flag, and the word whose bits
// 4-10 hold the action's level.
struct VfxActionBlock {
  static constexpr std::size_t kMaxTargets = 18;
  struct Target {
    std::uint32_t actorId = 0;
    std::uint32_t valid = 0;
  };
  std::uint32_t casterId = 0;
  std::uint16_t targetCount = 0;
  Target targets[kMaxTargets] = {};
  std::uint32_t levelWord = 0;

  std::uint8_t GetLevel() const { return static_cast<std::uint8_t>((levelWord >> 4) & 0x7F); }
};

class VfxTalmereParameter : public Cut::Register::BaseTalmereParameter {
 public:
  static constexpr Cut::Register::ParameterTag kTag{"vfx"};

  // The listeners of one record. It is not copied with its record: a copy
  // starts with an empty registry of its own. Destroying it tells every
  // listener still registered that its record goes, once each, in order.
  class VfxNoneCopyTalmereParameter {
   public:
    explicit VfxNoneCopyTalmereParameter(VfxTalmereParameter& owner) : owner_(&owner) {}
    virtual ~VfxNoneCopyTalmereParameter();
    VfxNoneCopyTalmereParameter(const VfxNoneCopyTalmereParameter&) = delete;
    VfxNoneCopyTalmereParameter& operator=(const VfxNoneCopyTalmereParameter&) = delete;

    void SetOwner(VfxTalmereParameter& owner) { owner_ = &owner; }
    // A listener is added once; null is ignored.
    void Add(IVfxTalmereParameterListener* listener);
    // Erases the first equal entry.
    void Remove(IVfxTalmereParameterListener* listener);
    bool Contains(const IVfxTalmereParameterListener* listener) const;
    // Tells every listener of the owner's state value, in registration order;
    // a listener that leaves while another is told is not told.
    void NotifyChanged(std::uint32_t value) const;
    std::size_t GetCount() const { return listeners_.size(); }

   private:
    VfxTalmereParameter* owner_;
    std::vector<IVfxTalmereParameterListener*> listeners_;
  };

  static constexpr std::uint8_t kNoMode = 255;

  VfxTalmereParameter() : BaseTalmereParameter(&kTag) { Reset(); }
  // Tells every listener that the record goes (once each).
  ~VfxTalmereParameter() override;
  // Copies the values and the targets; the listeners stay with the source
  // (a copy is heard by no one until someone listens to it).
  VfxTalmereParameter(const VfxTalmereParameter& source);
  VfxTalmereParameter& operator=(const VfxTalmereParameter&) = delete;

  // The current target, or an empty entry when its kind word is 0.
  const VfxTarget& GetCurrentTarget() const;
  // The entry at the selected index; an empty entry past the list.
  const VfxTarget& GetSelectedTarget() const;
  void ResetTargetIndex() { targetIndex_ = 0; }
  // Moves to the next entry and makes it current; false past the last.
  bool NextTarget();
  // Entry i becomes the current target; false for an index past the list.
  bool SelectTarget(std::size_t index);
  std::uint8_t GetTargetIndex() const { return targetIndex_; }
  void AddTarget(const VfxTarget& target) { targets_.push_back(target); }
  std::size_t GetTargetCount() const { return targets_.size(); }
  const VfxTarget& GetTarget(std::size_t index) const;

  std::uint32_t GetStateValue() const { return stateValue_; }
  // Stores the value and tells each listener.
  void SetStateValue(std::uint32_t value);
  std::int32_t GetEffectStage() const { return effectStage_; }
  void SetEffectStage(std::int32_t stage) { effectStage_ = stage; }
  // A listener is added once.
  void AddListener(IVfxTalmereParameterListener* listener);
  void RemoveListener(IVfxTalmereParameterListener* listener);
  std::size_t GetListenerCount() const { return listeners_.GetCount(); }
  VfxNoneCopyTalmereParameter& GetListeners() { return listeners_; }
  const VfxNoneCopyTalmereParameter& GetListeners() const { return listeners_; }

  void AppendStartResult(std::uint32_t result) { startResults_.push_back(result); }
  const std::vector<std::uint32_t>& GetStartResults() const { return startResults_; }

  // Mode 255, cursors 0, no caster, no targets or keys, values 0, the action
  // block zeroed. The listeners stay.
  void Reset();
  std::uint8_t GetMode() const { return flags_; }
  void SetMode(std::uint8_t mode) { flags_ = mode; }

  // The caster ("none" while its key is null).
  void SetCaster(const ParameterRecord& record) { caster_ = record; }
  void ClearCaster() { caster_.kind = ParameterKey::kNone; }
  ParameterRecord GetCaster() const {
    return caster_.kind != ParameterKey::kNone ? caster_ : ParameterRecord{};
  }
  bool CasterFromTarget(std::size_t index) {
    SetCaster(GetTarget(index));
    return true;
  }
  // Empties the targets (not the keys).
  void ClearTargets() { targets_.clear(); }
  // Erases the first target with this actor id.
  void RemoveTarget(std::uint32_t id);
  const ParameterRecord& GetMainTarget() const { return GetTarget(mainTarget_); }
  void SetMainTargetIndex(std::uint8_t index) { mainTarget_ = index; }
  // The n-th key names the n-th target.
  void AddTargetKey(std::uint32_t key) { targetKeys_.push_back(key); }
  const ParameterRecord& FindTargetByKey(std::uint32_t key) const;

  // The target cursor a clip walks with (the selected index).
  void ResetTargetCursor() { targetIndex_ = 0; }
  void AdvanceTargetCursor() { targetIndex_ = static_cast<std::uint8_t>(targetIndex_ + 1); }
  // Only an index of an existing target moves the cursor.
  void SetTargetCursor(std::int32_t index);
  std::uint8_t GetTargetCursor() const { return targetIndex_; }

  // The shared value of linked schedules is the state value.
  void SetSharedValue(std::uint32_t value) { SetStateValue(value); }
  std::uint32_t GetSharedValue() const { return stateValue_; }
  void NotifyChanged();
  void SetEffectValue(std::int32_t value) { effectValue_ = value; }
  std::int32_t GetEffectValue() const { return effectValue_; }

  VfxActionBlock& GetActionBlock() { return action_; }
  const VfxActionBlock& GetActionBlock() const { return action_; }
  // The caster and at most the block's 18 targets, each marked valid, and
  // their count (at most 18).
  void WriteTargetsToBlock();
  // Bits 4-10 of the action block's level word.
  std::uint8_t GetLevel() const { return action_.GetLevel(); }

  // The action's result block as the game sent it (read through
  // CastResultReader); empty while the action has none.
  void SetActionResult(std::vector<std::uint8_t> block) { actionResult_ = std::move(block); }
  const std::vector<std::uint8_t>& GetActionResult() const { return actionResult_; }

 private:
  static const VfxTarget kNoTarget;

  std::uint8_t flags_ = 0;
  std::uint8_t targetIndex_ = 0;
  std::uint8_t spare_[2] = {};
  VfxTarget current_;
  std::uint32_t stateValue_ = 0;
  std::vector<VfxTarget> targets_;
  std::vector<std::uint32_t> startResults_;
  std::int32_t effectStage_ = 0;
  std::uint32_t word_ = 0;
  std::uint8_t mainTarget_ = 0;
  ParameterRecord caster_;
  std::vector<std::uint32_t> targetKeys_;
  std::int32_t effectValue_ = 0;
  VfxActionBlock action_;
  std::vector<std::uint8_t> actionResult_;
  // Last: it goes first, after the destructor's reset, and tells its
  // listeners while the other members still exist.
  VfxNoneCopyTalmereParameter listeners_{*this};
};

}  // namespace Application::Scene::Vfx
