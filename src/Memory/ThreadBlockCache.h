#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// One thread's stock of recently freed blocks of one space, kept in
// front of the space's lists so that a free followed by an allocation of the
// same size class needs neither the space's lock nor the run-time library.
//
// The blocks in a cache are still allocated as far as the space's lists know
// (used in a fixed region, linked in a system heap's live list): the space's
// lists never change behind its lock. Every path that walks or counts the
// lists first returns the blocks of all caches to them and keeps the caches
// shut until it is done (MemorySpace::Lock).
//
// Hand-over without a locked instruction on the owner's side: the owner marks
// itself busy, then looks whether the cache is shut; a walker (holding the
// space's lock) marks the cache shut, then waits until the owner is not busy.
// Each side writes one flag and then reads the other's, which needs a full
// barrier between the write and the read on at least the side that runs the
// check second. The walker, which is rare, issues a process-wide barrier
// (membarrier) that stands in for the owner's, so the owner's path costs two
// plain stores and a load. Where the system lacks that barrier both sides
// order their flags sequentially consistently instead.
//
// The owner reaches its cache also while it holds the space's lock (refills):
// no walker can hold the cache shut then, as shutting needs that lock.
struct ThreadBlockCache {
  static constexpr std::size_t kGranule = 16;
  // Usable sizes 16, 32, ... 256: the small blocks that dominate engine use,
  // one class to each granule.
  static constexpr int kFineClasses = 16;
  static constexpr std::size_t kLargestFine = kGranule * kFineClasses;
  // Above them, four classes to each doubling (320, 384, 448, 512, 640 ...) up
  // to 64 KiB: a request takes a block of its class's size, so that any block
  // of the class serves it, and wastes at most a quarter of it.
  static constexpr int kStepsPerDoubling = 4;
  static constexpr int kFineBits = 8;      // kLargestFine is 1 << kFineBits
  static constexpr int kLargestBits = 16;  // kLargestCached is 1 << kLargestBits
  static constexpr std::size_t kLargestCached = std::size_t{1} << kLargestBits;
  static constexpr int kClassCount = kFineClasses + kStepsPerDoubling * (kLargestBits - kFineBits);
  // Blocks per class; a full class gives its older half back in one call.
  // Larger classes hold fewer, so that a class keeps at most kClassBytes (and
  // never fewer than kMinimumCapacity blocks): a cache holds some 10 MiB at
  // the very most. Misses and returns of the large classes are what a thread
  // pays for in the lists (first-fit walks under the lock, the run-time
  // library trimming and growing its heap), so the classes are deep enough
  // that a thread's own churn rarely empties or fills them.
  static constexpr std::uint32_t kCapacity = 32;
  static constexpr std::uint32_t kMinimumCapacity = 8;
  static constexpr std::size_t kClassBytes = 1024 * 1024;
  // Blocks a request of an empty fine class takes from the lists at once.
  static constexpr std::uint32_t kRefillBatch = kCapacity / 2;
  // Spaces one thread caches for at once; further spaces go to their lists.
  static constexpr int kSlotsPerThread = 4;

  // The usable size every block of a class has at least.
  static constexpr std::size_t ClassSize(int sizeClass) {
    if (sizeClass < kFineClasses) return static_cast<std::size_t>(sizeClass + 1) * kGranule;
    const int step = sizeClass - kFineClasses;
    const int bits = kFineBits + step / kStepsPerDoubling;
    return (std::size_t{1} << bits) +
           static_cast<std::size_t>(step % kStepsPerDoubling + 1) * (std::size_t{1} << (bits - 2));
  }
  // Class of a block of this usable size (a multiple of kGranule): the largest
  // class whose size it holds; -1 when the size is not cached.
  static constexpr int ClassOf(std::size_t usable) {
    if (usable == 0 || usable > kLargestCached) return -1;
    if (usable <= kLargestFine) return static_cast<int>(usable / kGranule) - 1;
    const int bits = std::bit_width(usable) - 1;
    const int quarter = static_cast<int>((usable - (std::size_t{1} << bits)) >> (bits - 2));
    return kFineClasses + (bits - kFineBits) * kStepsPerDoubling + quarter - 1;
  }
  // Class that serves a request of 1 to kLargestCached bytes: the smallest
  // class whose size holds it.
  static constexpr int RequestClassOf(std::size_t size) {
    if (size <= kLargestFine) return static_cast<int>((size + kGranule - 1) / kGranule) - 1;
    const int bits = std::bit_width(size - 1) - 1;
    const std::size_t step = std::size_t{1} << (bits - 2);
    const int quarters = static_cast<int>((size - (std::size_t{1} << bits) + step - 1) / step);
    return kFineClasses + (bits - kFineBits) * kStepsPerDoubling + quarters - 1;
  }
  static constexpr std::uint32_t Capacity(int sizeClass) {
    const std::size_t byBytes = kClassBytes / ClassSize(sizeClass);
    return byBytes >= kCapacity          ? kCapacity
           : byBytes <= kMinimumCapacity ? kMinimumCapacity
                                         : static_cast<std::uint32_t>(byBytes);
  }
  // Blocks a request of an empty class takes at once; a full class keeps as
  // many when it gives the rest back.
  static constexpr std::uint32_t RefillBatch(int sizeClass) { return Capacity(sizeClass) / 2; }

  struct Bin {
    void* head = nullptr;  // blocks chained through their first word
    std::uint32_t count = 0;
  };

  // Set by the owner around each use of the bins outside the space's lock.
  std::atomic<bool> busy{false};
  // Set by a walker holding the space's lock while it empties the cache.
  std::atomic<bool> shut{false};
  // The space served; null while the slot is free. Written under the space's
  // lock; read by the owning thread to find its slot.
  std::atomic<MemorySpace*> space{nullptr};
  // Next cache registered with the same space (under the space's lock).
  ThreadBlockCache* nextInSpace = nullptr;
  Bin bins[kClassCount];

  // Whether the system's process-wide barrier is in use (decided once, when
  // the first cache is registered).
  static inline std::atomic<bool> processBarrier{false};

  // The owner's side: true when it may use the bins until Leave; false when a
  // walker holds the cache, which the caller then passes by.
  bool Enter() {
    if (processBarrier.load(std::memory_order_relaxed)) {
      busy.store(true, std::memory_order_relaxed);
      // Only the compiler must keep the store before the load; the walker's
      // process-wide barrier orders them in the processor.
      std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
      busy.store(true, std::memory_order_seq_cst);
    }
    if (!shut.load(std::memory_order_seq_cst)) return true;
    busy.store(false, std::memory_order_release);
    return false;
  }
  void Leave() { busy.store(false, std::memory_order_release); }

  // Links a block in front of its class (the cache entered).
  void Push(int sizeClass, void* block) {
    Bin& bin = bins[sizeClass];
    *static_cast<void**>(block) = bin.head;
    bin.head = block;
    ++bin.count;
  }
  // The newest block of a class, or null (the cache entered).
  void* Pop(int sizeClass) {
    Bin& bin = bins[sizeClass];
    void* block = bin.head;
    if (block != nullptr) {
      bin.head = *static_cast<void**>(block);
      --bin.count;
    }
    return block;
  }
  // Cuts the older part of a class off after its newest `keep` blocks and
  // returns that chain (null-terminated).
  void* CutAfter(int sizeClass, std::uint32_t keep) {
    Bin& bin = bins[sizeClass];
    if (bin.count <= keep) return nullptr;
    if (keep == 0) {
      void* all = bin.head;
      bin = Bin{};
      return all;
    }
    void* last = bin.head;
    for (std::uint32_t i = 1; i < keep; ++i) last = *static_cast<void**>(last);
    void* rest = *static_cast<void**>(last);
    *static_cast<void**>(last) = nullptr;
    bin.count = keep;
    return rest;
  }
  std::size_t BlockCount() const {
    std::size_t count = 0;
    for (const Bin& bin : bins) count += bin.count;
    return count;
  }
};

}  // namespace YORB::Ulka::Engine::Memory
