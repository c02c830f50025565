#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/Math/Vector.h"
#include "src/Vfx/Common/Camera/BaseCamera.h"
#include "src/Vfx/IVfxObject/IActor.h"
#include "src/Vfx/IVfxObject/IEffectResolver.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/DrawDataSnapshot.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Core/UpdatableEffect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"
#include "src/Vfx/Vek/Effect/IVekEffect.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

// State bits the effect kinds use beyond those the passes read.
namespace EffectState {
inline constexpr std::uint32_t kPrepared = 0x10;
inline constexpr std::uint32_t kDrawablesRegistered = 0x200;
inline constexpr std::uint32_t kSpeedScaled = 0x800;
inline constexpr std::uint32_t kEnding = 0x2000;
inline constexpr std::uint32_t kDestroyed = 0x100000;
inline constexpr std::uint32_t kBeyondLife = 0x400000;
inline constexpr std::uint32_t kScreenSpace = 0x800000;
inline constexpr std::uint32_t kScreenPositionSet = 0x100;
inline constexpr std::uint32_t kInitial = 0x01020201;
inline constexpr std::uint32_t kFrameMask = 0xCF9EFFFF;
inline constexpr std::uint32_t kResetMask = 0xC581EF01;
}  // namespace EffectState

namespace VisibilityMask {
inline constexpr std::uint16_t kNotStarted = 0x1;
inline constexpr std::uint16_t kEnd = 0x04;
inline constexpr std::uint16_t kLife = 0x80;
inline constexpr std::uint16_t kHidden = 0x100;
}  // namespace VisibilityMask

// Indices of an effect's unit lists.
// Unit lists of an effect: every unit, units not started or ended, active
// units, active units with genesis work, units to prepare.
enum class UnitList : int { All = 0, Pending = 1, Active = 3, Genesis = 4, Prepare = 7 };

// The full effect: a tree of units built from effect data, born, started,
// advanced and released by the context's passes. An unconformable effect
// runs only its root unit's controls.
class Effect : public BaseUpdatableEffect, public IVekEffect, public IVfxObject::IActorListener {
 public:
  enum class Kind : std::int32_t { Unconformable = 0, Full = 1 };
  static constexpr std::uint8_t kDefaultCategory = 11;
  static constexpr std::size_t kMaxListeners = 256;
  static constexpr std::int64_t kEndRequestLimit = 54000000;
  static constexpr int kExclusiveSlotCount = 4;
  static constexpr std::uint8_t kNoSlot = 255;

  // Builds an effect of `data` under `parent` (the context's root effect
  // when null) and registers it with the context, which owns it from then
  // on. Null, with the reason in `error`, when the root unit could not be
  // built or its due children could not be born.
  static Effect* Create(Context& context, Data::Effect& data, BaseUpdatableEffect* parent,
                        Kind kind = Kind::Full, std::string* error = nullptr);
  // The same from a leaf: the root unit carries the leaf's controls (its
  // parameter list, reserved controls first) in place of the data's root
  // controls, and they get the leaf's parameters. The leaf outlives the
  // effect.
  static Effect* CreateForLeaf(const Data::BaseLeaf& leaf, BaseUpdatableEffect* parent,
                               Kind kind = Kind::Full, std::string* error = nullptr);
  // The same for a resolver (null: as CreateForLeaf): the effect lives in
  // the resolver's memory category (an unconformable effect keeps the
  // default), and each actor slot whose leaf actor id the resolver answers
  // with an owner gets the actor the context's finder names for that owner
  // (without telling the controls). `creator` is the control that asks.
  static Effect* CreateResolved(const Data::BaseLeaf& leaf, BaseUpdatableEffect* parent, Kind kind,
                                IVfxObject::IEffectResolver* resolver, Control::ControlNode* creator,
                                std::string* error = nullptr);
  // Makes the context build effects of this kind: its unit layout sizes and
  // its root effect.
  static void Install(Context& context);

  ~Effect() override;

  Kind GetKind() const { return kind_; }
  std::int32_t GetEffectType() const override { return static_cast<std::int32_t>(kind_); }
  Data::Effect& Definition() const { return *definition_; }
  Unit::UnitNode* Root() const { return root_; }

  // Listeners.
  void AddListener(IEffectListener* listener) override;
  void RemoveListener(IEffectListener* listener) override;

  // Owner operations (live: they do nothing once the effect is killed).
  void Play() override;
  void Pause() override;
  void Kill() override { Kill(false); }
  void Kill(bool releaseNow) override;
  void Replay() override {
    if (IsLive()) Reset(false);
  }
  void Suspend() override;
  void Resume() override;
  void Delay(std::int64_t ticks) override;
  // Live only: the pre-roll grows by `ticks`; the reset drops the delay and
  // leaves what remains of the data's life (`lifeExtra` - `elapsed`, not
  // below 0; 0 for data without a life).
  void AddRemainingFrames(std::int64_t ticks) override;
  void ResetRemainingFrames() override;
  void RequestEnd(std::uint32_t mask) override;
  void SetSpeed(float value) override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return (visibleMask & VisibilityMask::kHidden) == 0; }
  void SetLifeVisible(bool visible);
  void FadeOut(std::int64_t ticks);
  void SetAutoReplay(bool on);
  bool IsAutoReplay() const { return ((State() | FrameState()) & EffectState::kAutoReplay) != 0; }
  bool IsGroup() const override { return false; }
  // Clears BeyondLife in the frame copy unless `keep`.
  void ClearBeyondLife(bool keep);
  // The committed mask shifted right by 7, XOR 1, as the debug pages read
  // it (its low bit is 1 while the life keeps the effect visible).
  std::uint32_t LifeVisibilityValue() const { return (static_cast<std::uint32_t>(visibleMask) >> 7) ^ 1u; }
  // Sets or clears `bits` in both the requested and the committed mask and
  // commits at once.
  void SetVisibilityBits(bool set, std::uint16_t bits);
  // Changes the requested mask; the change is committed at once only for
  // the life bit (0x80) and bit 0x04, else with the next frame.
  void RequestVisibilityBits(bool set, std::uint16_t bits);
  bool IsPlaying() const override;
  bool IsFinished() const override { return (FrameState() & EffectState::kFinished) != 0; }
  bool IsLive() const override { return (State() & EffectState::kAlive) != 0; }
  // Whether the effect still exists for its context (it is in the context's
  // list of all effects).
  bool IsRegistered() const { return GetContext().IsInList(static_cast<int>(EffectList::All), this); }
  std::uint8_t SetControlValue(const char* name, std::intptr_t a, std::intptr_t b);

  // The reserved controls of the root unit (-1 matrix, -2 root, -3 life):
  // found once after the root is built. Answers how many were found.
  std::uint32_t BindReservedControls();
  Control::ControlRef MatrixControl() const { return reserved_[0]; }
  Control::ControlRef RootControl() const { return reserved_[1]; }
  Control::ControlRef LifeControl() const { return reserved_[2]; }

  // Hands the leaf's parameters to the root's controls that take one (the
  // value of the first parameter with the control's id).
  void ApplyParameters();
  // The control definition a unit's control slot names (the leaf's for the
  // root of an effect made from a leaf), and whether it is one of the data's.
  const Data::ControlDefinition& ControlOf(const Data::UnitDefinition& unit,
                                           const Data::ControlSlot& slot) const;
  bool IsRecordControl(const Data::ControlDefinition& definition) const;
  const Data::BaseLeaf* GetLeaf() const override { return leaf_; }
  const Data::Effect* GetEffectData() const override { return definition_; }
  // The leaf's source information (0 for an effect made without a leaf).
  std::int32_t GetSourceInfo() const;

  // Effect events to every control of the tree whose module handles them.
  void SendEvent(const VekControl::EffectEvent& event);

  // Actor slots (the leaf's slot count at creation). An actor in a slot has
  // this effect as its listener until it leaves the slot or goes away.
  // SetActorSlot answers false for a slot beyond the count; with `notify`
  // the controls hear of it (event 0). The actor of slot 0 gives the
  // effect's capabilities and draw value A.
  bool SetActorSlot(std::uint32_t slot, IVfxObject::IActor* actor, bool notify);
  // At creation: the slots the resolver and the context's finder fill.
  void FillActorSlots(const Data::BaseLeaf& leaf, IVfxObject::IEffectResolver& resolver);
  void ClearActorSlot(std::uint32_t slot, bool notify);
  // Grows the slots to `count` (new ones empty); counts above 255 grow nothing.
  void GrowActorSlots(std::uint32_t count);
  // Grows the slots to reach `slot` when needed, then sets it with notification.
  bool SetActorAt(std::uint32_t slot, IVfxObject::IActor* actor);
  IVfxObject::IActor* GetActor(std::uint32_t slot) const {
    return slot < actorSlots_.size() ? actorSlots_[slot] : nullptr;
  }
  IVfxObject::IActor* GetPrimaryActor() const { return GetActor(0); }
  std::uint32_t GetActorSlotCount() const { return static_cast<std::uint32_t>(actorSlots_.size()); }
  // An actor went away: it leaves every slot, and the controls hear of it.
  void OnActorReleased(IVfxObject::IActor* actor) override;

  // The effect data changed its value: when it is this effect's data, the
  // controls hear of it (event 1 with the value); with `recursive` also the
  // child effects.
  void OnDefinitionChanged(const Data::Effect* definition, std::int32_t value, bool recursive);

  // Child effects: effects made with this effect as their parent (by its
  // controls; `creator` names the control that made one). A child goes with
  // its parent's destruction; children of the context's root effect are the
  // top-level effects, which the context keeps.
  const std::vector<Effect*>& ChildEffects() const { return childEffects_; }
  void AddChildEffect(Effect* child);
  // Depth first through the child effects.
  Effect* FindChildEffectByCreator(const Control::ControlNode* node) const;
  // Destroys the children made from `leaf` (with `matchDefinition` also those
  // over the leaf's effect data), or those over `definition`.
  void DestroyChildEffectsOf(const Data::BaseLeaf& leaf, bool matchDefinition);
  void DestroyChildEffectsWithDefinition(const Data::Effect& definition);
  // A control of this effect is finalised: children it made no longer name it.
  void ForgetCreator(const Control::ControlNode* node);
  Control::ControlNode* creator = nullptr;

  // Lookups over the whole tree.
  Control::ControlNode* FindControl(std::int32_t id);
  Control::ControlNode* FindControlByName(const char* name);
  // An index reference (unit index in bits 16-27, control index in bits
  // 0-15) searched over the whole tree.
  Control::ControlNode* FindControlByIndex(std::int32_t index);
  // The node of this effect named `name` takes over the exclusive role of
  // the control `id` of `other`.
  bool LinkControl(const char* name, Effect& other, std::int32_t id);
  std::uint8_t AcquireExclusiveSlot(Control::ControlNode* node);
  void FreeExclusiveSlot(std::uint8_t slot);
  Control::ControlNode* ExclusiveSlot(int i) const { return exclusiveSlots_[i]; }

  // Unit lists and draw order (the tree keeps them). A unit joins a list
  // right after its nearest listed ancestor (a unit without parent at the
  // front): a subtree stays together, its newest branch first. An active
  // unit links to its parent (and joins the genesis list when it has
  // genesis work); leaving the active list hands its linked units to its
  // own link parent.
  void AddUnitToList(UnitList list, Unit::UnitNode* unit);
  void RemoveUnitFromList(UnitList list, Unit::UnitNode* unit);
  void RemoveUnitFromLists(Unit::UnitNode* unit);
  bool IsUnitInList(UnitList list, const Unit::UnitNode* unit) const;
  // The nearest ancestor of `unit` in `list`; when none is, the topmost
  // ancestor (the root); null for a unit without parent.
  Unit::UnitNode* FindListedAncestor(UnitList list, const Unit::UnitNode* unit) const;
  const std::vector<Unit::UnitNode*>& UnitsIn(UnitList list) const {
    return unitLists_[static_cast<int>(list)];
  }
  void InsertDrawOrder(Unit::UnitNode* unit);
  // The unit drawables enter (leave) the renderer's draw manager; nothing
  // when they already are in (out).
  void RegisterDrawables() override;
  void UnregisterDrawables() override;
  // The unit drawables in draw order (from its end with Reverse), the first
  // `skip` left out, at most `capacity`; answers the count written. None
  // while the drawables are registered (the renderer draws them then).
  std::uint32_t ListDrawables(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                              std::uint32_t skip) const override;
  std::uint32_t ListDrawablesReverse(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                     std::uint32_t skip) const override;
  const std::vector<Unit::UnitNode*>& DrawOrder() const { return drawOrder_; }
  std::uint32_t CountUnits() const;
  // Statistics: the n-th unit depth first, root first (null beyond the
  // end), a unit's position in that order (-1 when not in the tree), and
  // the bytes the tree holds: per unit its block plus what its controls
  // allocated; a subtree adds each child's subtree plus one; the effect adds
  // its updatable part.
  Unit::UnitNode* FindUnitByIndex(std::uint32_t index) const;
  std::int32_t IndexOfUnit(const Unit::UnitNode* unit) const;
  std::size_t UnitMemorySize(const Unit::UnitNode& unit, bool subtree) const;
  std::size_t MemorySize() const;
  const Unit::DrawDestructorList* GetDrawDestruction() const { return drawDestruction_.get(); }

  void NotifyLoopEnd();
  void NotifyStarted();
  void NotifyReleased();
  void NotifyEnded();

  // Frame hooks the context's passes call.
  void BeginFrame() override;
  UpdateResult Update(std::int64_t ticks) override;
  UpdateResult UpdateUnits() override;
  // Empties the effect's spawn-request chains (an unconformable effect has
  // none).
  void EndUpdate() override;
  void RunPostUpdate() override;
  void RunRootPostUpdate(bool accumulate) override;
  void AdvanceUnitAnimations() override;
  bool HasGenesisNodes() const override;
  // The locked animation pass of the active units with genesis work, then
  // the births their genesis curves asked for within the step.
  void AdvanceGenesis(std::int64_t ticks) override;
  // Where the unit's genesis curves queue their births (this effect's chains
  // in the context's genesis buffers).
  Graph::ISpawnTarget& SpawnTarget() { return spawnTarget_; }
  Graph::GenesisChains& GenesisChains() { return genesisChains_; }
  void SpawnDueUnits() override;
  void DecideSkip() override;
  void RollbackFrame() override;
  void CommitVisibility() override;
  void RefreshWhileWaiting() override;
  void MarkStarted() override;
  void MarkEnded() override { NotifyEnded(); }
  void ReleaseTree(bool all) override;
  void ReleaseEndedUnits() override;
  bool PrepareUnits() override;
  // With the data's screen option or forced bounds, the data's box in white
  // under the world matrix, again in yellow (DebugBoundsA) or green
  // (DebugBoundsB); then the units' draw preparation (a full effect only)
  // and the child effects' draw.
  void Draw(IBoundsDrawer* drawer, bool forceBounds) override;
  void Reset(bool immediate) override;
  void StartClock(std::int64_t elapsedTicks) override;
  std::uint32_t CommittedVisibility() const override { return visibleMask; }
  // Unless the root control's flag B says otherwise (code 8).
  bool TakesPreroll() const override;
  // The culling object takes the matrix control's world matrix and the
  // effect data's box.
  void RefreshBounds() override;
  // The effect data's box under the effect's world matrix (its matrix
  // control's).
  bool GetProjectionBounds(Math::AABB& box, Math::Matrix& world) const override;

  // Screen space: an effect whose data has a unit on an exclusive draw layer
  // (bit 0 of the data's layer flags) draws through its own 2D camera, one
  // unit a pixel, shifted by its screen position plus offset.
  bool IsScreenSpace() const { return (State() & EffectState::kScreenSpace) != 0; }
  Common::Camera::D2Camera* GetScreenCamera() const { return screenCamera_.get(); }
  void SetScreenPosition(const Math::Vector& position);
  void SetScreenOffset(const Math::Vector& offset);
  const Math::Vector& GetScreenPosition() const { return screenPosition_; }
  const Math::Vector& GetScreenOffset() const { return screenOffset_; }
  void UpdateScreenCamera();

  float speed = 1.0f;
  // A value the effect's control modules read and write.
  float sharedValue = 1.0f;
  float alphaSum = 0.0f;
  std::uint32_t endRequest = 0;
  std::int64_t lastAdvance = 0;
  std::uint16_t visibleMask = VisibilityMask::kNotStarted;
  std::uint16_t requestedVisibleMask = VisibilityMask::kNotStarted;
  std::uint16_t previousVisibleMask = VisibilityMask::kNotStarted;
  std::uint8_t memoryCategory = kDefaultCategory;
  std::uint32_t previousState = 0;
  std::int32_t userValue = 0;
  std::uint16_t actorCapabilities = 0;  // bits 0-2: what the actor of slot 0 can do
  // Values the effect's unit drawables carry (they read them every frame):
  // A is taken from the actor of slot 0 when it is set; both become 0 when
  // an actor the effect holds goes away.
  std::int32_t drawValueA = 0;
  std::int32_t drawValueB = 0;
  void SetDrawValueA(std::int32_t value) { drawValueA = value; }
  void SetDrawValueB(std::int32_t value) { drawValueB = value; }

 protected:
  Effect(Context& context, Data::Effect& data, BaseUpdatableEffect* parent, Kind kind);

 private:
  // A new effect of the kind's class, not built yet.
  static std::unique_ptr<Effect> MakeOfKind(Context& context, Data::Effect& data, BaseUpdatableEffect* parent,
                                            Kind kind);
  bool Build(std::string* error);
  void Release();
  void DestroyChildren(const std::function<bool(const Effect&)>& which);
  // The pre-roll the root control asks for (code 6), at registration.
  void TakePrerollFromRoot();
  template <class Call>
  void EachChildEffect(Call call);
  bool IsAlive();
  UpdateResult StartNewUnits();
  // Listeners may destroy the effect: a copy is walked, and the walk stops
  // once the manager no longer knows the effect. False when it was destroyed.
  template <class Call>
  bool Broadcast(Call call);

  Kind kind_;
  Data::Effect* definition_;
  const Data::BaseLeaf* leaf_ = nullptr;
  std::vector<Data::LeafParameter> parameters_;
  // The merged records `parameters_` may point into (leaves with a parent).
  std::unique_ptr<Data::LeafParameterStorage> mergedParameters_;
  std::vector<Data::ControlDefinition> leafControls_;
  Data::UnitEntry rootEntry_;
  Unit::UnitNode* root_ = nullptr;
  std::vector<IEffectListener*> listeners_;
  std::vector<IVfxObject::IActor*> actorSlots_;
  std::vector<Effect*> childEffects_;
  Effect* parentEffect_ = nullptr;  // the effect whose childEffects_ hold this one
  std::array<Control::ControlRef, 3> reserved_{};
  std::array<Control::ControlNode*, kExclusiveSlotCount> exclusiveSlots_{};
  std::vector<Unit::UnitNode*> unitLists_[8];
  std::vector<Unit::UnitNode*> drawOrder_;
  std::unique_ptr<Unit::DrawDestructorList> drawDestruction_;
  std::unique_ptr<Common::Camera::D2Camera> screenCamera_;
  Math::Vector screenPosition_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector screenOffset_{0.0f, 0.0f, 0.0f, 0.0f};
  std::shared_ptr<bool> alive_;  // false once destroyed (listeners may destroy it)
  // Queues the requests under the context lock (effects advance on several
  // threads; the buffers are the context's).
  class SpawnTargetOfEffect : public Graph::ISpawnTarget {
   public:
    explicit SpawnTargetOfEffect(Effect& effect) : effect_(effect) {}
    void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) override;

   private:
    Effect& effect_;
  };
  Graph::GenesisChains genesisChains_;
  SpawnTargetOfEffect spawnTarget_{*this};
  bool inUnitWalk_ = false;
  bool released_ = false;
};

// The creation functions of the effect kinds, by the names the effect
// factories use: an effect of `leaf` under `parent` (the leaf's context's
// root effect for the ...ForLeaf forms), asked for by `creator` (may be
// null) and resolved through `resolver` (may be null). Null when the leaf is
// not usable or the effect could not be built (nothing is left behind).
Effect* CreateEffect(BaseUpdatableEffect* parent, Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                     IVfxObject::IEffectResolver* resolver);
Effect* CreateEffectForLeaf(Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                            IVfxObject::IEffectResolver* resolver);
Effect* CreateUnconformableEffect(BaseUpdatableEffect* parent, Control::ControlNode* creator,
                                  const Data::BaseLeaf& leaf, IVfxObject::IEffectResolver* resolver);
Effect* CreateUnconformableEffectForLeaf(Control::ControlNode* creator, const Data::BaseLeaf& leaf,
                                         IVfxObject::IEffectResolver* resolver);

}  // namespace YORB::Ulka::Engine::Vfx::Vek
