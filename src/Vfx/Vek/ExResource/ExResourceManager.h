#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "src/Vfx/Common/Pool/BasePool.h"
#include "src/Vfx/Vek/Core/ExResourceHost.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
namespace UnitInstance {
class UnitInstancePool;
}
namespace Data {
class Effect;
}
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

class ExBaseResource;
class IResourceProvider;

// Lists the external resources of one context by kind, queues the ones to
// build and builds them under a time budget (microseconds), a build that
// runs out of time going on in a later call where it stopped. A context
// holds its manager through the core's face; the context's two
// external-resource phases run the queue pass and the model pass.
class ExResourceManager final : public IExResourceManager {
 public:
  using Clock = std::function<std::int64_t()>;  // microseconds

  // The core's maker (`Manager::SetExResourceManagerMaker`). The capacity
  // sizes the two pools; the kind lists and the queue grow as needed.
  static std::unique_ptr<IExResourceManager> Create(Context& context, std::uint32_t capacity);

  // The capacity the effects manager starts with when its options name none.
  static constexpr std::uint32_t kDefaultCapacity = 0x40000;
  // The pools' unit from a capacity c: (c / 10 - 1) with the low four bits
  // cleared, kept to 31 bits; 0 (no pools) for a capacity below 10.
  static std::uint32_t PoolUnit(std::uint32_t capacity);
  // Bytes of the link pool's block (unit x 6) and the unit pool's (unit x 4).
  static constexpr std::uint32_t kLinkPoolBytesPerUnit = 6;
  static constexpr std::uint32_t kUnitPoolBytesPerUnit = 4;
  // Memory category of both pool blocks.
  static constexpr std::int32_t kPoolCategory = 1;

  // `clock` null: the steady clock. The two pools are sized from
  // `capacity`; a block that cannot be had leaves its pool missing.
  explicit ExResourceManager(Context& context, Clock clock = nullptr,
                             std::uint32_t capacity = kDefaultCapacity);
  ~ExResourceManager() override;
  ExResourceManager(const ExResourceManager&) = delete;
  ExResourceManager& operator=(const ExResourceManager&) = delete;

  Context& GetContext() const { return context_; }
  // Immediate: a resource asked to process is built at once (no frame phase
  // drives the queue).
  void SetImmediate(bool immediate) { immediate_ = immediate; }
  bool IsImmediate() const { return immediate_; }
  // Whether resources tell their observers when referrers come and go. On
  // from the start when the effects manager's flags have kNotifyReferrers.
  static constexpr std::uint32_t kNotifyReferrers = 0x4;
  void SetNotifyReferrers(bool notify) override { notifyReferrers_ = notify; }
  bool NotifiesReferrers() const { return notifyReferrers_; }

  // The pool every resource keeps its three link lists in (what it uses,
  // what uses it, referrers whose removal waits), and the unit-instance
  // pool; null when missing. Their figures are the debug aids' pool page.
  Common::Pool::UsIntPool* GetLinkPool() const { return linkPool_.get(); }
  UnitInstance::UnitInstancePool* GetUnitPool() const { return unitPool_.get(); }

  // Where resources made without a provider resolve their references (the
  // engine context's world reference; null: none). When it changes, every
  // listed resource that resolved through the previous one forgets it, so
  // nothing resolves through a reference that may be gone.
  void SetWorldResourceReference(IResourceProvider* provider);
  IResourceProvider* GetWorldResourceReference() const { return worldReference_; }

  void Register(ExBaseResource* resource);
  void Unregister(ExBaseResource* resource);
  std::size_t CountOfKind(Kind kind) const;
  const std::vector<ExBaseResource*>& ResourcesOfKind(Kind kind) const;
  // Kind bits (KindBit) of the kinds whose resources changed (a moved model
  // image); ApplyModelChanges applies the models' and clears every bit.
  void MarkKindChanged(const ExBaseResource& resource);
  std::uint32_t GetChangedKinds() const { return changedKinds_; }
  void ApplyModelChanges() override;

  // Has every listed resource that has an owner released by it, textures
  // first, then models, effects, leaf tables and leaf-instance tables (the
  // "other" list is left, as are resources nobody owns: their makers keep
  // them). Answers how many went. Run before the manager goes, so no
  // resource outlives it.
  std::size_t ReleaseAll();

  void Enqueue(ExBaseResource* resource);
  void Dequeue(ExBaseResource* resource);
  std::size_t QueueLength() const { return queue_.size(); }
  bool IsQueueEmpty() const { return queue_.empty(); }
  // Every listed resource is ready (every kind is, once made).
  bool AreAllReady() const;
  // Builds queued resources until the queue is empty or `budget`
  // microseconds have passed; true when the queue is empty.
  bool Process(std::int64_t budget);

  // How a queue pass of its own (RunQueuePass) is bounded: by a time budget
  // (microseconds; 0: none) or by a callback asked after each resource
  // (null: none). Setting one mode leaves the other; without a mode a pass
  // builds the whole queue.
  using ContinueCallback = std::function<bool(ExResourceManager&)>;
  void SetTimeBudget(std::uint64_t budget) override;
  void SetContinueCallback(ContinueCallback callback);
  // One pass under the set mode; true when the queue is empty. An empty
  // queue answers at once without reading the clock.
  bool RunQueuePass() override;
  // Whether the pass running now may go on (leaf tables ask between items).
  bool HasTimeLeft() const;

  // Builds at once every leaf table (leaf-instance table) the manager lists,
  // in list order, outside any queue pass (the tool link's way to have every
  // table ready).
  static void ProcessAllLeafTables(ExResourceManager& manager);
  static void ProcessAllLeafinsTables(ExResourceManager& manager);

  // A resource became built: every resource that names it hears of it.
  void OnBuilt(ExBaseResource& resource);

  // Keeps `object` (a leaf or leaf instance over `data`, or the data's own
  // leaf) while effects still use the data: effects refer to their leaf and
  // data, and outlive a replacement or the resource itself. The manager
  // must outlive the context's effects.
  void Retire(const std::shared_ptr<Data::Effect>& data, std::shared_ptr<void> object);
  void SweepRetired();
  std::size_t RetiredCount() const { return retired_.size(); }

 private:
  static std::size_t ListOf(Kind kind);
  enum class Mode : std::uint8_t { None, TimeBudget, Callback };
  // The queue walk of both pass kinds.
  bool RunPass();

  Context& context_;
  IResourceProvider* worldReference_ = nullptr;
  Clock clock_;
  bool immediate_ = false;
  bool notifyReferrers_ = false;
  std::int64_t deadline_ = 0;
  Mode mode_ = Mode::None;
  // The mode of the pass running now (Process always bounds by time).
  Mode passMode_ = Mode::TimeBudget;
  std::uint64_t budget_ = 0;
  ContinueCallback continue_;
  std::uint32_t changedKinds_ = 0;
  std::array<std::vector<ExBaseResource*>, 7> lists_;
  std::deque<ExBaseResource*> queue_;
  struct Retired {
    std::shared_ptr<Data::Effect> data;
    std::shared_ptr<void> object;
  };
  std::vector<Retired> retired_;
  // Each pool object is built at the start of its own block.
  struct PoolDelete {
    void operator()(Common::Pool::BasePool* pool) const;
  };
  std::unique_ptr<Common::Pool::UsIntPool, PoolDelete> linkPool_;
  std::unique_ptr<UnitInstance::UnitInstancePool, PoolDelete> unitPool_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
