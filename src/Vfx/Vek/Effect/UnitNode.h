#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Vfx/IVfxObject/IDrawableObject.h"
#include "src/Vfx/Vek/Core/DrawDataSnapshot.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Effect/ControlNode.h"
#include "src/Vfx/Vek/Graph/AnimationPlayer.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Effect;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {

// Bits of a unit node's flag word.
namespace UnitFlags {
inline constexpr std::uint32_t kFinalised = 0x1;
inline constexpr std::uint32_t kNew = 0x2;
inline constexpr std::uint32_t kEnded = 0x4;
inline constexpr std::uint32_t kReleasable = 0x8;
inline constexpr std::uint32_t kTimeScaled = 0x40;
inline constexpr std::uint32_t kNotRootChild = 0x200;
inline constexpr std::uint32_t kLinkedBelowRoot = 0x400;
inline constexpr std::uint32_t kDrawableEnabled = 0x800;
inline constexpr std::uint32_t kDrawableParameters = 0x1000;
inline constexpr std::uint32_t kDeferredBirths = 0x4000;
inline constexpr std::uint32_t kInitial = 0x802;
}  // namespace UnitFlags

// Why a unit build failed.
enum class BuildError : std::int32_t { None = 0, OutOfMemory = 1, ControlFailed = 2 };

// Results of AdvanceTime.
enum class AdvanceResult : std::int32_t { Running = 0, Ended = 1, BirthFailed = 2 };

// One unit of an effect's instance tree. The node heads one block that also
// holds its control nodes and their data, laid out by the effect data.
class UnitNode final : public ISnapshotUnit {
 public:
  // Builds the unit (its block, control nodes, link tables, initialisation of
  // the controls of a child unit) and joins the effect's lists. Null with
  // the reason in `error` when it failed; nothing is left behind then.
  static UnitNode* Build(Effect& effect, UnitNode* parent, const Data::UnitEntry& entry,
                         std::int64_t startOffset, BuildError* error);
  // Finalises the unit and its subtree (once) and frees their blocks.
  static void Destroy(UnitNode* unit, bool teardown);
  // The same by the names the unit tree's users know them by. BuildUnitFor
  // builds the first unit entry of the effect's data over record unit
  // `recordUnit`; null (error None) when the data has no such entry.
  static UnitNode* BuildUnit(Effect& effect, UnitNode* parent, const Data::UnitEntry& entry,
                             std::int64_t startOffset, BuildError* error) {
    return Build(effect, parent, entry, startOffset, error);
  }
  static UnitNode* BuildUnitFor(Effect& effect, UnitNode* parent, std::uint32_t recordUnit,
                                std::int64_t startOffset, BuildError* error);
  static void DestroyUnit(UnitNode* unit) { Destroy(unit, false); }

  // Frames times the unit's time scale (truncated) for a time-scaled unit.
  std::int64_t ScaleFrames(std::int64_t frames) const;
  AdvanceResult AdvanceTime(std::int64_t frames, bool spawn);
  // Births of the child schedule due at the clock; the missed frames become
  // each child's start offset. A failed birth is tried again next time.
  BuildError SpawnDueChildren(bool quiet);
  void RestartSchedule();
  // Runs the controls' updates, then folds the bounds of the controls with a
  // bounds function into the unit's bounds.
  void UpdateControls(std::int64_t frames);
  // The unit's bounds: reset (identity, +-1 000 000) until a control with a
  // bounds function has run.
  const Graph::UnitBounds& Bounds() const { return bounds_; }
  // Advances the players of the unlocked pass to the unit time `time`: over
  // loop ends they run to the loop end, restart, run whole loops each
  // followed by a restart, then the remainder from the loop start.
  void AdvanceAnimations(std::int64_t frames, std::int64_t time) {
    AdvanceAnimationPass(frames, time, false);
  }
  // The same for the players of the locked pass (pass bit 3: the genesis
  // curves), under the context lock.
  void AdvanceAnimationsLocked(std::int64_t frames, std::int64_t time);
  // Rewinds the players of one pass (the locked one with `locked`) to the
  // unit's loop start.
  void ResetAnimations(bool locked);
  // The effect image the players read moved by `displacement` bytes: every
  // player of the unit (and, with recursive, of its subtree) follows.
  void ApplyToAnimations(std::ptrdiff_t displacement, bool recursive);
  // Every control that runs finalises itself (handing back an exclusive
  // slot it holds) and the unit's control lists empty; once per unit.
  void FinaliseControls(bool teardown);
  // Runs the births queued for the unit's controls (flag kDeferredBirths):
  // with `inFrame` those asked within the step, else the others, clearing
  // the flag. False when a module refused a birth.
  bool RunUnitDeferredBirths(std::int64_t frames, bool inFrame);
  // A module of the unit draws births from genesis curves.
  bool HasGenesisWork() const;
  Graph::AnimationPlayer* PlayerA(std::uint32_t i) const { return i < playerCountA_ ? PlayerAt(i) : nullptr; }
  std::uint32_t PlayerCountA() const { return playerCountA_; }
  Graph::AnimationPlayer* PlayerB(std::uint32_t i) const {
    return i < playerCountB_ ? PlayerIn(playersB_, i) : nullptr;
  }
  std::uint32_t PlayerCountB() const { return playerCountB_; }
  void RunPostUpdate();
  void PrepareDrawing();
  bool PrepareControls();
  void ReinitialiseControls();
  void SendEvent(const void* event, std::uint32_t number, bool recursive);
  // A drawable parameter from a control (lit once its model is loaded,
  // frustum culling): marks the unit (a later registration lights the
  // drawable again) and, while the effect's drawables are registered, hands
  // the value to the drawable now.
  void PushDrawableParameterA(bool value);
  void PushDrawableParameterB(bool value);
  // The unit's drawable (null: none; no reference is taken).
  IVfxObject::IDrawableObject* GetDrawable() const { return drawable; }
  // Takes `next` (made by the context's drawable factory, or null) in place
  // of the current drawable, which leaves the draw manager and goes back to
  // the factory; the new one enters the draw manager while the effect's
  // drawables are registered.
  void SetDrawable(IVfxObject::IDrawableObject* next);
  // The unit stops drawing: flag kDrawableEnabled off, its drawable out of
  // the draw manager and back to the factory.
  void UnregisterDrawable();

  // Ends the unit; with move it leaves the active list for the pending one.
  void MarkEnded(bool move);
  bool CanRelease(bool recursive);
  bool HasLiveDescendants() const;
  // Frees the children marked releasable (or all of them).
  void ReleaseChildren(bool all);
  void RemoveChild(UnitNode* child);

  Vek::Control::ControlNode* FindControl(std::int32_t id, bool recursive);
  Vek::Control::ControlNode* FindControlByDefinition(const Data::ControlDefinition* definition,
                                                     bool recursive);
  // An index reference (unit index in bits 16-27, control index of that
  // unit in bits 0-15) resolved to its control definition and searched like
  // one; null for a reference the effect data does not have.
  Vek::Control::ControlNode* FindControlByIndex(std::int32_t index, bool recursive);
  // This unit's own controls only.
  Vek::Control::ControlNode* FindControlAmongOwn(const Data::ControlDefinition* definition) {
    return FindControlByDefinition(definition, false);
  }
  // The node's position among this unit's controls, -1 when it is not one.
  std::int32_t IndexOfControl(const Vek::Control::ControlNode* node) const;
  // This unit or (with recursive) the first unit of its subtree, depth first,
  // built over `entry`.
  UnitNode* FindUnitByDefinition(const Data::UnitEntry* entry, bool recursive);
  // Whether `unit` lies below this unit (not the unit itself).
  bool IsAncestorOf(const UnitNode* unit) const;
  bool HasChildren() const { return !children_.empty(); }
  std::uint32_t ChildCount() const { return static_cast<std::uint32_t>(children_.size()); }
  // The controls with a draw function, in list order.
  const std::vector<Vek::Control::ControlNode*>& DrawControls() const { return controlLists_[2]; }
  Vek::Control::ControlNode* ControlAt(std::uint32_t i) const {
    return i < controlCount_ ? &controls_[i] : nullptr;
  }
  std::uint32_t ControlCount() const { return controlCount_; }
  // This unit or the first unit of its subtree built over record unit `unit`.
  UnitNode* FindUnitWithInfo(std::uint32_t unit);
  // The same over the children except `skip`, then upwards through the parents.
  UnitNode* FindUnitWithInfoFrom(std::uint32_t unit, const UnitNode* skip);
  void RedirectControlLinks(const void* from, const void* to, bool recursive);
  // The active unit this one is linked to (its parent when it became
  // active; the parent's own link parent once the parent leaves the active
  // list); marks whether that is a unit other than the root.
  void SetLinkParent(UnitNode* unit);
  UnitNode* linkParent = nullptr;
  // Active units linked to this one, in the order they were linked.
  std::vector<UnitNode*> linkedChildren;
  std::uint32_t CountUnits() const;

  Effect& GetEffect() const { return *effect_; }
  UnitNode* GetParent() const { return parent_; }
  const Data::UnitEntry& Entry() const { return *entry_; }
  std::uint32_t RecordUnit() const { return entry_->unit->unit; }
  const std::vector<UnitNode*>& Children() const { return children_; }
  bool IsEnded() const { return (flags & UnitFlags::kEnded) != 0; }

  // ISnapshotUnit
  bool IsDrawable() const override;
  std::size_t GetControlCount() const override { return controlCount_; }
  Control GetControl(std::size_t i) const override;
  std::size_t GetChildCount() const override { return children_.size(); }
  const ISnapshotUnit* GetChild(std::size_t i) const override { return children_[i]; }

  std::int64_t clock = 0;
  std::int64_t lastAdvance = 0;
  std::uint32_t flags = UnitFlags::kInitial;
  std::int32_t nextBirth = -1;
  std::int16_t exclusiveUsers = 0;
  std::uint8_t drawPriority = 0;
  std::uint8_t killRequest = 0;
  std::uint32_t loopIndex = 0;
  std::uint8_t loopEndReported = 0;
  std::uint32_t eventMask = 0;
  float timeScale = 1.0f;
  // The renderer's drawable of a unit that draws (made by the context's
  // drawable factory; null without one).
  IVfxObject::IDrawableObject* drawable = nullptr;

 private:
  void ChooseTimeScale();
  UnitNode(Effect& effect, UnitNode* parent, const Data::UnitEntry& entry);
  ~UnitNode() override;
  void FinaliseUnit(bool teardown);
  void NotifyControlsOfLoop(std::int64_t loopLength);

  Effect* effect_;
  UnitNode* parent_;
  const Data::UnitEntry* entry_;
  Vek::Control::ControlNode* controls_ = nullptr;
  std::uint32_t controlCount_ = 0;
  // Players are laid out one per `playerStride_` bytes, A and B players
  // (random curves) each in their own run; a B curve that no value slot
  // binds to its A partner is never evaluated.
  std::uint8_t* playersA_ = nullptr;
  std::uint8_t* playersB_ = nullptr;
  std::uint32_t playerCountA_ = 0;
  std::uint32_t playerCountB_ = 0;
  std::uint32_t playerStride_ = 0;
  Graph::AnimationPlayer* PlayerIn(std::uint8_t* run, std::uint32_t i) const {
    return reinterpret_cast<Graph::AnimationPlayer*>(run + std::size_t{i} * playerStride_);
  }
  Graph::AnimationPlayer* PlayerAt(std::uint32_t i) const { return PlayerIn(playersA_, i); }
  void BuildPlayers(const Data::UnitDefinition& definition, std::uint8_t* base);
  void InitialisePlayers();
  void AdvanceAnimationPass(std::int64_t frames, std::int64_t time, bool locked);
  void AdvancePlayers(std::int64_t step, std::int64_t now, bool locked);
  void UpdateBounds();
  // Controls that run (list 0), with a post-update function (1), with a draw
  // function (2), with a bounds function (3).
  std::vector<Vek::Control::ControlNode*> controlLists_[4];
  Graph::UnitBounds bounds_;
  std::vector<UnitNode*> children_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Unit
