#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
namespace Data {
class Effect;
}
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

class ExBaseResource;

// Lists the external resources of one context by kind, queues the ones to
// build and builds them under a time budget (microseconds), a build that
// runs out of time going on in a later call where it stopped.
class ExResourceManager {
 public:
  using Clock = std::function<std::int64_t()>;  // microseconds

  // `clock` null: the steady clock.
  explicit ExResourceManager(Context& context, Clock clock = nullptr);
  ~ExResourceManager();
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
  void SetNotifyReferrers(bool notify) { notifyReferrers_ = notify; }
  bool NotifiesReferrers() const { return notifyReferrers_; }

  void Register(ExBaseResource* resource);
  void Unregister(ExBaseResource* resource);
  std::size_t CountOfKind(Kind kind) const;
  const std::vector<ExBaseResource*>& ResourcesOfKind(Kind kind) const;
  // Kind bits (KindBit) of the kinds whose resources changed (a moved model
  // image); ApplyModelChanges applies the models' and clears every bit.
  void MarkKindChanged(const ExBaseResource& resource);
  std::uint32_t GetChangedKinds() const { return changedKinds_; }
  void ApplyModelChanges();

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
  void SetTimeBudget(std::uint64_t budget);
  void SetContinueCallback(ContinueCallback callback);
  // One pass under the set mode; true when the queue is empty. An empty
  // queue answers at once without reading the clock.
  bool RunQueuePass();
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
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
