#pragma once

// The effects engine's frame statistics, a debug aid the overlay shows: the
// manager times each frame phase (and the context its draw-data build) in
// microseconds of the performance counter, and one watched effect's share
// of every pass that handles it. A process-wide switch turns them on; off,
// nothing reads the counter.
//
// The manager starts each frame with `BeginFrame` (its root update), which
// clears the frame's times and tells the listeners, so that timings kept
// elsewhere (the unit draws') start the frame with them and follow the
// switch.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek {

class FrameStatistics {
 public:
  enum Slot : std::int32_t {
    kRootUpdate = 0,
    kGraphUpdate = 1,
    kLateUpdate = 2,
    kConstructDraw = 3,
    kBuildDrawData = 4,
    kSettle = 5,
  };
  static constexpr std::int32_t kSlotCount = 6;
  static constexpr std::int32_t kNoSlot = -1;

  // Told at the start of every frame (the manager's root update), with the
  // switch as it stands then.
  class IListener {
   public:
    virtual void OnFrameStatisticsReset(bool enabled) = 0;

   protected:
    ~IListener() = default;
  };

  FrameStatistics() = default;
  FrameStatistics(const FrameStatistics&) = delete;
  FrameStatistics& operator=(const FrameStatistics&) = delete;

  // The process-wide switch.
  static void SetEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
  static bool IsEnabled() { return enabled_.load(std::memory_order_relaxed); }
  // Microseconds of the performance counter; 0 without a counter.
  static std::uint64_t Now();

  // Everything cleared, the watched effect too.
  void Reset();
  // A new frame: the slots, their sum and the watched effect's times are
  // cleared (the watched effect stays); the listeners hear of it.
  void BeginFrame();

  // Opening records the start time and makes the slot current; closing
  // stores the duration and adds it to the sum (slot 0 excepted, the root
  // update being the frame's first). Both do nothing while the switch is off
  // or for a slot out of range.
  void Open(std::int32_t slot);
  void Close(std::int32_t slot);
  std::int32_t GetCurrentSlot() const { return current_.load(std::memory_order_relaxed); }

  // The effect whose share of the passes is kept (null: none). Its key is
  // the effect's address; it is only compared.
  void Watch(const void* effect) { watched_.store(effect, std::memory_order_relaxed); }
  const void* GetWatched() const { return watched_.load(std::memory_order_relaxed); }
  // Whether `effect` is watched while the statistics are on (the passes time
  // it then).
  bool IsTimed(const void* effect) const {
    return effect != nullptr && IsEnabled() && effect == GetWatched();
  }
  // Adds `microseconds` spent on the watched effect to the current slot
  // (effect threads may add at once).
  void AddWatchedTime(std::uint64_t microseconds);

  std::uint64_t GetStart(std::int32_t slot) const;
  std::uint64_t GetDuration(std::int32_t slot) const;
  std::uint64_t GetWatchedTime(std::int32_t slot) const;
  // Durations of slots 1 to 5 added up.
  std::uint64_t GetSum() const { return sum_; }

  // Listeners are not owned; one given twice is kept once.
  void AddListener(IListener* listener);
  void RemoveListener(IListener* listener);

  // Times one pass's handling of an effect when it is watched.
  class EffectScope {
   public:
    EffectScope(FrameStatistics* statistics, const void* effect)
        : statistics_(statistics != nullptr && statistics->IsTimed(effect) ? statistics : nullptr),
          start_(statistics_ != nullptr ? Now() : 0) {}
    ~EffectScope() {
      if (statistics_ != nullptr) statistics_->AddWatchedTime(Now() - start_);
    }
    EffectScope(const EffectScope&) = delete;
    EffectScope& operator=(const EffectScope&) = delete;

   private:
    FrameStatistics* statistics_;
    std::uint64_t start_;
  };

 private:
  static bool InRange(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  void ClearFrame();

  static std::atomic<bool> enabled_;
  std::array<std::uint64_t, kSlotCount> start_{};
  std::array<std::uint64_t, kSlotCount> duration_{};
  std::array<std::atomic<std::uint64_t>, kSlotCount> watchedTime_{};
  std::uint64_t sum_ = 0;
  std::atomic<std::int32_t> current_{kNoSlot};
  std::atomic<const void*> watched_{nullptr};
  std::vector<IListener*> listeners_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
