#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"
#include "src/Vfx/Vek/Core/DebugHooks.h"
#include "src/Vfx/Vek/List/Tag.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

class Context;
class BaseUpdatableEffect;
class EffectCullingObject;
namespace Control {
class ControlNode;
}
namespace Data {
class BaseLeaf;
class Effect;
}  // namespace Data

// A control node that projects its effect's drawable onto the scene; only
// an enabled one casts.
struct ProjectionCaster {
  static constexpr std::uint16_t kEnabled = 0x2;
  const Control::ControlNode* node = nullptr;
  std::uint16_t controlFlags = 0;
};

// Bits of an effect's two state words (the standing copy and the frame copy).
namespace EffectState {
inline constexpr std::uint32_t kAlive = 0x1;
inline constexpr std::uint32_t kSuspended = 0x2;
inline constexpr std::uint32_t kStarted = 0x4;
inline constexpr std::uint32_t kPlaying = 0x8;
inline constexpr std::uint32_t kFastForwarding = 0x20;
inline constexpr std::uint32_t kEnded = 0x40;
inline constexpr std::uint32_t kFinished = 0x80;
inline constexpr std::uint32_t kTakenOut = 0x400;
inline constexpr std::uint32_t kMustUpdate = 0x1000;
inline constexpr std::uint32_t kNotCounted = 0x4000;
inline constexpr std::uint32_t kCullingRegistered = 0x8000;
inline constexpr std::uint32_t kTreeChanged = 0x10000;
inline constexpr std::uint32_t kStartPending = 0x20000;
inline constexpr std::uint32_t kKilled = 0x40000;
inline constexpr std::uint32_t kTreeReleased = 0x80000;
inline constexpr std::uint32_t kSkipThisFrame = 0x200000;
inline constexpr std::uint32_t kWaitMask = 0x40404c2;
inline constexpr std::uint32_t kDebugBoundsA = 0x10000000;
inline constexpr std::uint32_t kDebugBoundsB = 0x20000000;
inline constexpr std::uint32_t kAutoReplay = 0x40000000;
}  // namespace EffectState

// Results of an effect's update.
enum class UpdateResult : std::int32_t { Running = 0, Ended = 1, Failed = 3 };

// The link of an effect in one of the context's lists.
struct EffectLink : List::BasicTag<EffectLink> {
  BaseUpdatableEffect* owner = nullptr;
};

// Indices of the context's effect lists.
enum class EffectList : int { All = 0, Waiting = 1, Running = 2, Update = 3, Draw = 4, Prepare = 7 };
inline constexpr int kEffectListCount = 8;

// What the context's frame passes need of an effect. The effect kinds fill
// the hooks (unit trees, clocks, listeners); the base answers neutrally, so
// that it serves as the root effect while no kind is registered.
class BaseUpdatableEffect {
 public:
  // An effect with a parent gets its culling object (the context's root
  // effect has none).
  BaseUpdatableEffect(Context& context, BaseUpdatableEffect* parent);
  // Leaves every list; the manager's bookkeeping keeps the settle walk off
  // the destroyed effect.
  virtual ~BaseUpdatableEffect();
  BaseUpdatableEffect(const BaseUpdatableEffect&) = delete;
  BaseUpdatableEffect& operator=(const BaseUpdatableEffect&) = delete;

  // Registers the effect in the list of all effects and the waiting list.
  void Register();
  // Marks it to start at the next root update.
  virtual void Play();
  // Marks it for deletion at the end of the frame.
  virtual void Kill();

  // Frame hooks.
  virtual void BeginFrame() {}
  virtual UpdateResult Update(std::int64_t ticks);
  virtual UpdateResult UpdateUnits() { return UpdateResult::Running; }
  // Closes a unit update: what the update queued for this frame only is
  // dropped.
  virtual void EndUpdate() {}
  virtual void RunPostUpdate() {}
  virtual void RunRootPostUpdate(bool /*perScreen*/) {}
  virtual void AdvanceUnitAnimations() {}
  virtual bool HasGenesisNodes() const { return false; }
  virtual void AdvanceGenesis(std::int64_t /*ticks*/) {}
  virtual void SpawnDueUnits() {}
  virtual void DecideSkip() {}
  virtual void RollbackFrame() {}
  virtual void CommitVisibility() {}
  virtual void RefreshWhileWaiting() {}
  virtual void MarkStarted() { SetState(EffectState::kStarted); }
  // Tells the listeners that the effect ended; they may destroy effects.
  virtual void MarkEnded() {}
  virtual void ReleaseTree(bool /*now*/) {}
  virtual void ReleaseEndedUnits() {}
  virtual bool PrepareUnits() { return true; }
  // The debug draw: the effect's bounds (when asked) and its units' draw
  // preparation; the base draws nothing.
  virtual void Draw(IBoundsDrawer* /*drawer*/, bool /*forceBounds*/) {}
  virtual void Reset(bool /*replay*/) {}
  // Start of the clock at a root update: the root unit's clock follows.
  virtual void StartClock(std::int64_t elapsedTicks) { elapsed = elapsedTicks; }
  virtual std::uint32_t CommittedVisibility() const { return 0; }
  // Whether the effect takes its pre-roll when first seen (the effect kinds
  // ask their root control); the base never does.
  virtual bool TakesPreroll() const { return false; }
  // Hands the culling object the effect's world matrix and box (the
  // effect kinds know both; the base leaves the object where it is).
  virtual void RefreshBounds() {}
  // The leaf the effect was made from and the effect data it is built on
  // (the effect kinds know them; the base has neither).
  virtual const Data::BaseLeaf* GetLeaf() const { return nullptr; }
  virtual const Data::Effect* GetEffectData() const { return nullptr; }
  EffectCullingObject* GetCullingObject() const { return cullingObject_.get(); }

  // The projection casters of this effect, registered by the modules of
  // their controls (a second registration of a node updates its flags).
  void SetProjectionCaster(const Control::ControlNode* node, std::uint16_t controlFlags);
  void RemoveProjectionCaster(const Control::ControlNode* node);
  const std::vector<ProjectionCaster>& GetProjectionCasters() const { return projectionCasters_; }
  // The local box and world matrix the casters project from (the effect
  // kinds know both); the base has none and casts nothing.
  virtual bool GetProjectionBounds(Math::AABB& /*box*/, Math::Matrix& /*world*/) const { return false; }

  // Frames (ticks) to fast-forward once the effect is first seen; they move
  // into remainingFrames, which the context's pre-roll runs.
  std::int64_t GetPrerollFrames() const { return prerollFrames_; }
  void SetPrerollFrames(std::int64_t ticks) { prerollFrames_ = ticks < 0 ? 0 : ticks; }
  void AddRemainingFrames(std::int64_t ticks) { remainingFrames += ticks; }

  bool IsDelayed() const { return delayFrames > 0; }
  std::uint32_t State() const { return state_[0]; }
  std::uint32_t FrameState() const { return state_[1]; }
  void SetState(std::uint32_t bits) {
    state_[0] |= bits;
    state_[1] |= bits;
  }
  void ClearState(std::uint32_t bits) {
    state_[0] &= ~bits;
    state_[1] &= ~bits;
  }
  // The two copies one at a time (the effect kinds rebuild the frame copy
  // from the standing one each frame).
  void SetStandingState(std::uint32_t word) { state_[0] = word; }
  void SetFrameState(std::uint32_t word) { state_[1] = word; }

  EffectLink& Link(EffectList list) { return links_[static_cast<int>(list)]; }
  EffectLink& Link(int list) { return links_[list]; }
  // True while the effect is in the list (readable from every participant).
  bool IsListed(int list) const { return (listed_.load(std::memory_order_acquire) >> list & 1u) != 0; }
  void MarkListed(int list, bool in);

  Context& GetContext() const { return context_; }
  BaseUpdatableEffect* GetParent() const { return parent_; }

  std::int64_t elapsed = 0;
  std::int64_t delayFrames = 0;
  std::int64_t remainingFrames = 0;
  std::int32_t workerIndex = -1;
  std::uint32_t groupMemberships = 0;

 private:
  Context& context_;
  BaseUpdatableEffect* parent_;
  std::uint32_t state_[2] = {0, 0};
  std::int64_t prerollFrames_ = 0;
  std::unique_ptr<EffectCullingObject> cullingObject_;
  std::vector<ProjectionCaster> projectionCasters_;
  EffectLink links_[kEffectListCount];
  std::atomic<std::uint32_t> listed_{0};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
