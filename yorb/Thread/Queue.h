#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Kernel/KernelThread.h"
#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Thread {

// A fixed ring of slots shared without locks by any number of producers and
// consumers. Each slot carries an interlocked state word; the read and write
// indices move by compare-exchange.
//
// A producer first claims the slot under the write index (free -> busy), then
// moves the write index; only the claimer stores the item and marks the slot
// full. A consumer likewise claims the slot under the read index (full ->
// busy), then moves the read index, takes the item and frees the slot.
// Claiming the slot before moving the index keeps a thread that read an index
// a whole turn of the ring ago from writing or taking a slot twice.
//
// Full and empty are reported, not waited for (Push waits by yielding). The
// item type must be cheap to copy (pointers, small records).
template <class T>
class Queue : public Misc::NonCopyable {
 public:
  enum SlotState : std::int32_t {
    kFree = 0,
    kFull = 1,
    kBusy = 2,
  };

  // The name only labels the queue for a debugger; it is not kept.
  Queue(std::int32_t capacity, const char* name)
      : capacity_(capacity > 0 ? capacity : 1),
        states_(new std::atomic<std::int32_t>[static_cast<std::size_t>(capacity_)]),
        items_(new T[static_cast<std::size_t>(capacity_)]) {
    (void)name;
    for (std::int32_t i = 0; i < capacity_; ++i) states_[i].store(kFree, std::memory_order_relaxed);
  }
  virtual ~Queue() = default;

  std::int32_t GetCapacity() const { return capacity_; }
  // Number of full slots; a hint only while other threads work on the queue.
  std::int32_t GetCount() const { return count_.load(); }

  bool TryPush(const T& item) {
    std::int32_t index = writeIndex_.load();
    std::int32_t expected = kFree;
    if (!states_[index].compare_exchange_strong(expected, kBusy)) return false;
    std::int32_t moved = index;
    if (!writeIndex_.compare_exchange_strong(moved, Next(index))) {
      // Another producer moved on first; give the slot back untouched.
      states_[index].store(kFree);
      return false;
    }
    items_[index] = item;
    // Marking the slot full is the producer's last touch of the queue: a
    // consumer may take the item and destroy the queue right after.
    count_.fetch_add(1);
    states_[index].store(kFull);
    return true;
  }

  // Blocks (yielding the processor) until the item is in.
  void Push(const T& item) {
    while (!TryPush(item)) Platform::SwitchToThread();
  }

  // Moves the item in (for items that own memory, such as a packet with a
  // payload block): only an accepted item is moved from, a refused one is
  // left as it was.
  bool TryPush(T&& item) {
    std::int32_t index = writeIndex_.load();
    std::int32_t expected = kFree;
    if (!states_[index].compare_exchange_strong(expected, kBusy)) return false;
    std::int32_t moved = index;
    if (!writeIndex_.compare_exchange_strong(moved, Next(index))) {
      states_[index].store(kFree);
      return false;
    }
    items_[index] = std::move(item);
    count_.fetch_add(1);
    states_[index].store(kFull);
    return true;
  }

  void Push(T&& item) {
    while (!TryPush(std::move(item))) Platform::SwitchToThread();
  }

  // Takes the slot under the read index for reading in place: the answer is
  // the item itself (null when nothing can be taken now) and `index` its
  // slot. The slot stays counted until the reader gives it back with
  // Release, so a count of 0 means every item has been fully processed.
  // (Not offered for a queue of int32 items, whose copying TryPop has the
  // same parameter.)
  T* TryPop(std::int32_t& index) requires(!std::is_same_v<T, std::int32_t>) {
    std::int32_t at = readIndex_.load();
    std::int32_t full = kFull;
    if (!states_[at].compare_exchange_strong(full, kBusy)) return nullptr;
    std::int32_t expected = at;
    if (!readIndex_.compare_exchange_strong(expected, Next(at))) {
      states_[at].store(kFull);
      return nullptr;
    }
    index = at;
    return &items_[at];
  }

  // Gives back a slot taken with TryPop(index); false (nothing changes) for
  // an index outside the ring or a slot that is not being read.
  bool Release(std::int32_t index) {
    if (index < 0 || index >= capacity_) return false;
    std::int32_t busy = kBusy;
    // Only the reader that took the slot holds it busy past the write claim:
    // a writer's claim never lasts beyond its TryPush.
    if (!states_[index].compare_exchange_strong(busy, kFree)) return false;
    count_.fetch_sub(1);
    return true;
  }

  bool TryPop(T& item) {
    std::int32_t index = readIndex_.load();
    std::int32_t full = kFull;
    if (!states_[index].compare_exchange_strong(full, kBusy)) return false;
    std::int32_t expected = index;
    if (!readIndex_.compare_exchange_strong(expected, Next(index))) {
      // A stale look at the read index: the item is someone else's.
      states_[index].store(kFull);
      return false;
    }
    item = items_[index];
    count_.fetch_sub(1);
    states_[index].store(kFree);
    return true;
  }

 private:
  std::int32_t Next(std::int32_t index) const { return index + 1 == capacity_ ? 0 : index + 1; }

  const std::int32_t capacity_;
  // The read and the write index each get a cache line of their own, so that
  // a producer and a consumer on two processors do not keep taking the line
  // from each other (spacing, not alignment: the queue may live in memory
  // with no more than the default alignment).
  static constexpr std::size_t kLineSpacing = 64;
  std::atomic<std::int32_t> readIndex_{0};
  char spacing1_[kLineSpacing] = {};
  std::atomic<std::int32_t> writeIndex_{0};
  char spacing2_[kLineSpacing] = {};
  std::atomic<std::int32_t> count_{0};
  std::unique_ptr<std::atomic<std::int32_t>[]> states_;
  std::unique_ptr<T[]> items_;
};

}  // namespace Yorb::Thread
