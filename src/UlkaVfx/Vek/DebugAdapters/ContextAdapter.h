#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Debug/DebugScene.h"
#include "src/Vfx/Vek/Debug/Dumps.h"
#include "src/Vfx/Vek/Debug/StateManager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {
class ExResourceManager;
}
namespace YORB::Ulka::Engine::Vfx::Common::Pool {
class BasePool;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

namespace VekCore = Vfx::Vek;
namespace Debug = Vfx::Vek::Debug;

// The list of the context an effect is in: 1 waiting, 2 running, else 0.
std::int32_t ContextListOf(const VekCore::BaseUpdatableEffect& effect);
// The effect unit list a unit is in: 1 pending, 3 active, else 0.
std::int32_t EffectListOf(const VekCore::Unit::UnitNode& unit);

class DebugUnitAdapter;

// A list pool's figures as the resource page shows them: heads and nodes
// in use, peak and capacity as the pool counts them; zeros for no pool.
Debug::PoolStatistics PoolStatisticsOf(const Vfx::Common::Pool::BasePool* pool);

// A control node of a unit as the overlay sees it.
class DebugControlAdapter final : public Debug::IDebugControl {
 public:
  DebugControlAdapter(const DebugUnitAdapter& unit, VekCore::Control::ControlNode* node)
      : unit_(unit), node_(node) {}
  bool GetDumpRecord(Debug::ControlDumpRecord& record) const override;
  VekCore::Control::ControlNode* node() const { return node_; }

 private:
  const DebugUnitAdapter& unit_;
  VekCore::Control::ControlNode* node_;
};

// A unit of an effect's tree. Units come and go between frames: every
// call first checks that the unit is still one of its effect's units and
// answers neutrally when it is not.
class DebugUnitAdapter final : public Debug::IDebugUnit {
 public:
  DebugUnitAdapter(VekCore::Effect& effect, VekCore::Unit::UnitNode* unit) : effect_(effect), unit_(unit) {}
  bool IsDrawableEnabled() const override;
  void SetDrawableEnabled(bool enabled) override;
  std::int32_t CountControls() const override;
  Debug::IDebugControl* ControlAt(std::int32_t index) const override;
  bool GetDumpRecord(Debug::UnitDumpRecord& record) const override;
  // The unit when it is still in its effect's tree, else null.
  VekCore::Unit::UnitNode* Live() const;
  // The face of one of the unit's control nodes; null for another unit's.
  DebugControlAdapter* FaceOf(const VekCore::Control::ControlNode* node) const;

 private:
  VekCore::Effect& effect_;
  VekCore::Unit::UnitNode* unit_;
  mutable std::map<const VekCore::Control::ControlNode*, std::unique_ptr<DebugControlAdapter>> controls_;
};

class DebugContextAdapter;

// Whether the overlay highlights the unit of a control node (the unit draw
// preparation asks): its unit is the selected one and, when the overlay
// restricts the highlight, the node is the selected control.
bool IsUnitHighlighted(const Debug::StateManager& overlay, const VekCore::Control::ControlNode& node);

// One effect of the context. Listens to the effect: its release reaches the
// overlay's listeners, then the context adapter forgets it.
class DebugEffectAdapter final : public Debug::IDebugEffect, public VekCore::IEffectListener {
 public:
  DebugEffectAdapter(DebugContextAdapter& owner, VekCore::Effect& effect);
  ~DebugEffectAdapter() override;
  DebugEffectAdapter(const DebugEffectAdapter&) = delete;
  DebugEffectAdapter& operator=(const DebugEffectAdapter&) = delete;

  bool HasInstanceTree() const override { return effect_.Root() != nullptr; }
  bool IsLifeVisible() const override;
  void SetLifeVisible(bool visible) override { effect_.SetLifeVisible(visible); }
  void Pause() override { effect_.Pause(); }
  void Play() override { effect_.Play(); }
  // The effect object and the blocks of its live units.
  std::int32_t MemorySize() const override;
  std::int32_t CountUnits() const override;
  Debug::IDebugUnit* UnitAt(std::int32_t index) const override;
  Math::Vector GetWorldPosition() const override;
  bool GetBounds(Math::Vector& min, Math::Vector& max) const override;
  Math::Matrix GetWorldMatrix() const override;
  void AddListener(Debug::IDebugEffectListener* listener) override;
  void RemoveListener(Debug::IDebugEffectListener* listener) override;
  bool GetDumpRecord(Debug::EffectDumpRecord& record) const override;

  Debug::EffectLineRecord LineRecord() const;
  VekCore::Effect& effect() const { return effect_; }

  // IEffectListener
  void OnEffectReleased(VekCore::BaseUpdatableEffect* effect) override;
  void OnEffectStarted(VekCore::BaseUpdatableEffect*) override {}
  void OnEffectLoopEnd(VekCore::BaseUpdatableEffect*) override {}
  void OnEffectEnded(VekCore::BaseUpdatableEffect*) override {}

 private:
  // The effect's units depth first from the root.
  void CollectUnits() const;

  DebugContextAdapter& owner_;
  VekCore::Effect& effect_;
  std::vector<Debug::IDebugEffectListener*> listeners_;
  mutable std::vector<VekCore::Unit::UnitNode*> order_;
  mutable std::map<const VekCore::Unit::UnitNode*, std::unique_ptr<DebugUnitAdapter>> units_;
};

// A group effect, listed on the group page: its members as effect lines.
class DebugGroupAdapter final : public Debug::IDebugEffect {
 public:
  DebugGroupAdapter(DebugContextAdapter& owner, VekCore::GroupEffect& group) : owner_(owner), group_(group) {}
  bool HasInstanceTree() const override { return false; }
  bool IsLifeVisible() const override { return group_.IsVisible(); }
  void SetLifeVisible(bool visible) override { group_.SetVisible(visible); }
  void Pause() override { group_.Pause(); }
  void Play() override { group_.Play(); }
  std::int32_t MemorySize() const override { return 0; }
  std::int32_t CountUnits() const override { return 0; }
  Debug::IDebugUnit* UnitAt(std::int32_t) const override { return nullptr; }
  Math::Vector GetWorldPosition() const override { return Math::Vector{0.0f, 0.0f, 0.0f, 1.0f}; }
  void AddListener(Debug::IDebugEffectListener*) override {}
  void RemoveListener(Debug::IDebugEffectListener*) override {}
  bool GetGroupMembers(std::vector<Debug::EffectLineRecord>& members) const override;
  VekCore::GroupEffect& group() const { return group_; }

 private:
  DebugContextAdapter& owner_;
  VekCore::GroupEffect& group_;
};

// The overlay's view of one effect context: its counted effects in list
// order (the root effect and group members left out), the group effects
// the context lists, the external resources of a resource
// manager and the context's effect threads. Scene thread only. The overlay
// must go before the adapter (it removes itself from the effects it
// listens to through the adapter's effect faces).
class DebugContextAdapter final : public Debug::IDebugContext {
 public:
  // Per-thread timings; none: what each effect thread measured of its last
  // pass of each kind while the thread manager timed the work.
  using ThreadTimingSource = std::function<Debug::ThreadTimingRecord(std::int32_t thread)>;

  explicit DebugContextAdapter(VekCore::Context& context,
                               VekCore::ExResource::ExResourceManager* resources = nullptr);
  ~DebugContextAdapter() override;
  DebugContextAdapter(const DebugContextAdapter&) = delete;
  DebugContextAdapter& operator=(const DebugContextAdapter&) = delete;

  // The world's frame rate in frames a second (the effect dump's wait column).
  void SetFrameRate(float framesPerSecond) { frameRate_ = framesPerSecond; }
  float GetFrameRate() const { return frameRate_; }
  void SetThreadTimingSource(ThreadTimingSource source) { threadTimings_ = std::move(source); }
  // Pool figures of the resource page in place of the resource manager's
  // own link and unit pools (for a host whose pools live elsewhere).
  void SetPoolStatistics(const Debug::PoolStatistics& reference, const Debug::PoolStatistics& units) {
    referencePool_ = reference;
    unitPool_ = units;
    poolsGiven_ = true;
  }
  // Rereads the context's effect list.
  std::int32_t CountEffects() const override;
  Debug::IDebugEffect* EffectAt(std::int32_t index) const override;
  // Reread the context's group list: the groups living in it now, in list
  // order (a face per group, kept while the group is listed).
  std::int32_t CountGroups() const override;
  Debug::IDebugEffect* GroupAt(std::int32_t index) const override;
  bool GetResourceDump(Debug::ResourceDumpRecord& record) const override;
  void GetThreadTimings(std::vector<Debug::ThreadTimingRecord>& threads) const override;

  // Thread `thread`'s last root, graph, late and draw-data pass in
  // microseconds (zeros for no thread, or while nothing was timed).
  Debug::ThreadTimingRecord MeasuredThreadTimings(std::int32_t thread) const;
  // The face of an effect (made on first use); null for no effect.
  DebugEffectAdapter* Adapt(VekCore::Effect* effect) const;
  // Called by an effect face once its effect is released.
  void Forget(const DebugEffectAdapter* adapter);

 private:
  VekCore::Context& context_;
  VekCore::ExResource::ExResourceManager* resources_;
  float frameRate_ = 60.0f;
  ThreadTimingSource threadTimings_;
  Debug::PoolStatistics referencePool_;
  Debug::PoolStatistics unitPool_;
  bool poolsGiven_ = false;
  mutable std::vector<VekCore::Effect*> effects_;
  mutable std::map<const VekCore::Effect*, std::unique_ptr<DebugEffectAdapter>> adapters_;
  void RefreshGroups() const;

  mutable std::vector<std::unique_ptr<DebugGroupAdapter>> groups_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
