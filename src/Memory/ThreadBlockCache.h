#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Memory/SpinLock.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// One thread's stock of recently freed small blocks of one space, kept in
// front of the space's lists so that a free followed by an allocation of the
// same size class needs neither the space's lock nor the run-time library.
//
// The blocks in a cache are still allocated as far as the space's lists know
// (used in a fixed region, linked in a system heap's live list): the space's
// lists never change behind its lock. Every path that walks or counts the
// lists first returns the blocks of all caches to them and keeps the caches
// shut until it is done (MemorySpace::Lock). The cache's own lock is taken by
// its thread on every call and by other threads only for such walks, for
// teardown and at the thread's exit, so it is almost never contended and its
// word stays in its thread's processor cache.
//
// Lock order: the space's lock before a cache's lock. A thread never waits for
// the space's lock while it holds its cache's lock.
struct ThreadBlockCache {
  static constexpr std::size_t kGranule = 16;
  // Usable sizes 16, 32, ... 256: the small blocks that dominate engine use.
  static constexpr int kClassCount = 16;
  static constexpr std::size_t kLargestCached = kGranule * kClassCount;
  // Blocks per class; a full class gives its older half back in one call.
  static constexpr std::uint32_t kCapacity = 16;
  static constexpr std::uint32_t kReturnBatch = kCapacity / 2;
  // Spaces one thread caches for at once; further spaces go to their lists.
  static constexpr int kSlotsPerThread = 4;

  // Size class of a usable size that is a multiple of kGranule; -1 when the
  // size is not cached.
  static constexpr int ClassOf(std::size_t usable) {
    return usable == 0 || usable > kLargestCached ? -1 : static_cast<int>(usable / kGranule) - 1;
  }

  struct Bin {
    void* head = nullptr;  // blocks chained through their first word
    std::uint32_t count = 0;
  };

  SpinLock lock;
  // The space served; null while the slot is free. Written under both the
  // space's lock and this lock; read by the owning thread to find its slot.
  std::atomic<MemorySpace*> space{nullptr};
  // Next cache registered with the same space (under the space's lock).
  ThreadBlockCache* nextInSpace = nullptr;
  Bin bins[kClassCount];

  // Links a block in front of its class (the cache's lock held).
  void Push(int sizeClass, void* block) {
    Bin& bin = bins[sizeClass];
    *static_cast<void**>(block) = bin.head;
    bin.head = block;
    ++bin.count;
  }
  // The newest block of a class, or null (the cache's lock held).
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
