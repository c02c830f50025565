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

// The list of the context an effect is in: 1 waiting, 2 running, else 0.
std::int32_t ContextListOf(const Vfx::Vek::BaseUpdatableEffect& effect);
// The effect unit list a unit is in: 1 pending, 3 active, else 0.
std::int32_t EffectListOf(const Vfx::Vek::Unit::UnitNode& unit);

class DebugUnitAdapter;

// A list pool's figures as the resource page shows them: heads and nodes
// in use, peak and capacity as the pool counts them; zeros for no pool.
Vfx::Vek::Debug::PoolStatistics PoolStatisticsOf(const Vfx::Common::Pool::BasePool* pool);

// A control node of a unit as the overlay sees it.
class DebugControlAdapter final : public Vfx::Vek::Debug::IDebugControl {
 public:
  DebugControlAdapter(const DebugUnitAdapter& unit, Vfx::Vek::Control::ControlNode* node)
      : unit_(unit), node_(node) {}
  bool GetDumpRecord(Vfx::Vek::Debug::ControlDumpRecord& record) const override;
  Vfx::Vek::Control::ControlNode* node() const { return node_; }

 private:
  const DebugUnitAdapter& unit_;
  Vfx::Vek::Control::ControlNode* node_;
};

// A unit of an effect's tree. Units come and go between frames: every
// call first checks that the unit is still one of its effect's units and
// answers neutrally when it is not.
class DebugUnitAdapter final : public Vfx::Vek::Debug::IDebugUnit {
 public:
  DebugUnitAdapter(Vfx::Vek::Effect& effect, Vfx::Vek::Unit::UnitNode* unit) : effect_(effect), unit_(unit) {}
  bool IsDrawableEnabled() const override;
  void SetDrawableEnabled(bool enabled) override;
  std::int32_t CountControls() const override;
  Vfx::Vek::Debug::IDebugControl* ControlAt(std::int32_t index) const override;
  bool GetDumpRecord(Vfx::Vek::Debug::UnitDumpRecord& record) const override;
  // The unit when it is still in its effect's tree, else null.
  Vfx::Vek::Unit::UnitNode* Live() const;
  // The face of one of the unit's control nodes; null for another unit's.
  DebugControlAdapter* FaceOf(const Vfx::Vek::Control::ControlNode* node) const;

 private:
  Vfx::Vek::Effect& effect_;
  Vfx::Vek::Unit::UnitNode* unit_;
  mutable std::map<const Vfx::Vek::Control::ControlNode*, std::unique_ptr<DebugControlAdapter>> controls_;
};

class DebugContextAdapter;

// Whether the overlay highlights the unit of a control node (the unit draw
// preparation asks): its unit is the selected one and, when the overlay
// restricts the highlight, the node is the selected control.
bool IsUnitHighlighted(const Vfx::Vek::Debug::StateManager& overlay,
                       const Vfx::Vek::Control::ControlNode& node);

// One effect of the context. Listens to the effect: its release reaches the
// overlay's listeners, then the context adapter forgets it.
class DebugEffectAdapter final : public Vfx::Vek::Debug::IDebugEffect, public Vfx::Vek::IEffectListener {
 public:
  DebugEffectAdapter(DebugContextAdapter& owner, Vfx::Vek::Effect& effect);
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
  Vfx::Vek::Debug::IDebugUnit* UnitAt(std::int32_t index) const override;
  Math::Vector GetWorldPosition() const override;
  bool GetBounds(Math::Vector& min, Math::Vector& max) const override;
  Math::Matrix GetWorldMatrix() const override;
  void AddListener(Vfx::Vek::Debug::IDebugEffectListener* listener) override;
  void RemoveListener(Vfx::Vek::Debug::IDebugEffectListener* listener) override;
  bool GetDumpRecord(Vfx::Vek::Debug::EffectDumpRecord& record) const override;

  Vfx::Vek::Debug::EffectLineRecord LineRecord() const;
  Vfx::Vek::Effect& effect() const { return effect_; }

  // IEffectListener
  void OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectStarted(Vfx::Vek::BaseUpdatableEffect*) override {}
  void OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect*) override {}
  void OnEffectEnded(Vfx::Vek::BaseUpdatableEffect*) override {}

 private:
  // The effect's units depth first from the root.
  void CollectUnits() const;

  DebugContextAdapter& owner_;
  Vfx::Vek::Effect& effect_;
  std::vector<Vfx::Vek::Debug::IDebugEffectListener*> listeners_;
  mutable std::vector<Vfx::Vek::Unit::UnitNode*> order_;
  mutable std::map<const Vfx::Vek::Unit::UnitNode*, std::unique_ptr<DebugUnitAdapter>> units_;
};

// A group effect, listed on the group page: its members as effect lines.
class DebugGroupAdapter final : public Vfx::Vek::Debug::IDebugEffect {
 public:
  DebugGroupAdapter(DebugContextAdapter& owner, Vfx::Vek::GroupEffect& group)
      : owner_(owner), group_(group) {}
  bool HasInstanceTree() const override { return false; }
  bool IsLifeVisible() const override { return group_.IsVisible(); }
  void SetLifeVisible(bool visible) override { group_.SetVisible(visible); }
  void Pause() override { group_.Pause(); }
  void Play() override { group_.Play(); }
  std::int32_t MemorySize() const override { return 0; }
  std::int32_t CountUnits() const override { return 0; }
  Vfx::Vek::Debug::IDebugUnit* UnitAt(std::int32_t) const override { return nullptr; }
  Math::Vector GetWorldPosition() const override { return Math::Vector{0.0f, 0.0f, 0.0f, 1.0f}; }
  void AddListener(Vfx::Vek::Debug::IDebugEffectListener*) override {}
  void RemoveListener(Vfx::Vek::Debug::IDebugEffectListener*) override {}
  bool GetGroupMembers(std::vector<Vfx::Vek::Debug::EffectLineRecord>& members) const override;
  Vfx::Vek::GroupEffect& group() const { return group_; }

 private:
  DebugContextAdapter& owner_;
  Vfx::Vek::GroupEffect& group_;
};

// The overlay's view of one effect context: its counted effects in list
// order (the root effect and group members left out), the group effects
// the context lists, the external resources of a resource
// manager and the context's effect threads. Scene thread only. The overlay
// must go before the adapter (it removes itself from the effects it
// listens to through the adapter's effect faces).
class DebugContextAdapter final : public Vfx::Vek::Debug::IDebugContext {
 public:
  // Per-thread timings; none: what each effect thread measured of its last
  // pass of each kind while the thread manager timed the work.
  using ThreadTimingSource = std::function<Vfx::Vek::Debug::ThreadTimingRecord(std::int32_t thread)>;

  explicit DebugContextAdapter(Vfx::Vek::Context& context,
                               Vfx::Vek::ExResource::ExResourceManager* resources = nullptr);
  ~DebugContextAdapter() override;
  DebugContextAdapter(const DebugContextAdapter&) = delete;
  DebugContextAdapter& operator=(const DebugContextAdapter&) = delete;

  // The world's frame rate in frames a second (the effect dump's wait column).
  void SetFrameRate(float framesPerSecond) { frameRate_ = framesPerSecond; }
  float GetFrameRate() const { return frameRate_; }
  void SetThreadTimingSource(ThreadTimingSource source) { threadTimings_ = std::move(source); }
  // Pool figures of the resource page in place of the resource manager's
  // own link and unit pools (for a host whose pools live elsewhere).
  void SetPoolStatistics(const Vfx::Vek::Debug::PoolStatistics& reference,
                         const Vfx::Vek::Debug::PoolStatistics& units) {
    referencePool_ = reference;
    unitPool_ = units;
    poolsGiven_ = true;
  }
  // Rereads the context's effect list.
  std::int32_t CountEffects() const override;
  Vfx::Vek::Debug::IDebugEffect* EffectAt(std::int32_t index) const override;
  // Reread the context's group list: the groups living in it now, in list
  // order (a face per group, kept while the group is listed).
  std::int32_t CountGroups() const override;
  Vfx::Vek::Debug::IDebugEffect* GroupAt(std::int32_t index) const override;
  bool GetResourceDump(Vfx::Vek::Debug::ResourceDumpRecord& record) const override;
  void GetThreadTimings(std::vector<Vfx::Vek::Debug::ThreadTimingRecord>& threads) const override;

  // Thread `thread`'s last root, graph, late and draw-data pass in
  // microseconds (zeros for no thread, or while nothing was timed).
  Vfx::Vek::Debug::ThreadTimingRecord MeasuredThreadTimings(std::int32_t thread) const;
  // The face of an effect (made on first use); null for no effect.
  DebugEffectAdapter* Adapt(Vfx::Vek::Effect* effect) const;
  // Called by an effect face once its effect is released.
  void Forget(const DebugEffectAdapter* adapter);

 private:
  Vfx::Vek::Context& context_;
  Vfx::Vek::ExResource::ExResourceManager* resources_;
  float frameRate_ = 60.0f;
  ThreadTimingSource threadTimings_;
  Vfx::Vek::Debug::PoolStatistics referencePool_;
  Vfx::Vek::Debug::PoolStatistics unitPool_;
  bool poolsGiven_ = false;
  mutable std::vector<Vfx::Vek::Effect*> effects_;
  mutable std::map<const Vfx::Vek::Effect*, std::unique_ptr<DebugEffectAdapter>> adapters_;
  void RefreshGroups() const;

  mutable std::vector<std::unique_ptr<DebugGroupAdapter>> groups_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
