#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Memory/IModule.h"

namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
}

namespace YORB::Ulka::Engine::Memory {

// Heap module of kind 0: every block is a separate allocation of the run-time
// library. The live blocks form a list so that a space can be limited, counted
// and searched for leaks.
//
// Block layout for alignment A and requested size n: S = n rounded up to A,
// H = the header rounded up to A, total = H + S + trailer. The raw allocation
// R holds the header room, the S usable bytes and the trailer; the block handed
// out is R + H, and the header ends right before it with the owning space as
// its last word.
class SystemHeap final : public IModule {
 public:
  using RawAllocate = void* (*)(std::size_t bytes, std::size_t alignment);
  using RawFree = void (*)(void* memory);

  struct BlockHeader {
    BlockHeader* next;
    BlockHeader* previous;
    std::size_t size;  // S, the usable bytes
    MemorySpace* owner;
  };
  struct BlockTrailer {
    void* raw;
    std::size_t total;
    std::uint32_t alignment;
    const char* category;
  };

  // A raw allocation made outside the space's lock, not yet in the live list.
  struct RawBlock {
    void* raw = nullptr;
    std::size_t size = 0;   // S
    std::size_t total = 0;  // what the raw allocation holds
    std::uint32_t alignment = 0;
    RawFree free = nullptr;  // the free function that matches the allocation
  };
  // A block taken out of the live list whose memory is still to be returned.
  struct Released {
    void* raw = nullptr;
    RawFree free = nullptr;
    void Return() const {
      if (raw != nullptr) free(raw);
    }
  };

  static constexpr std::size_t kHeaderSize = sizeof(BlockHeader);
  static constexpr std::size_t kTrailerSize = sizeof(BlockTrailer);

  // Relocatable blocks of the program's system-heap handle space
  // ("ManagedSpace"); null before memory start-up or when it cannot serve.
  // ReleaseHandle frees through the handle's own space; null is ignored.
  static Alternative::IHandle* AllocateHandle(std::size_t size, std::uint32_t alignment, const char* name);
  static void ReleaseHandle(Alternative::IHandle* handle);

  SystemHeap();
  ~SystemHeap() override = default;
  SystemHeap(const SystemHeap&) = delete;
  SystemHeap& operator=(const SystemHeap&) = delete;

  void* Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                 const char* category) override;
  void Free(MemorySpace* space, void* block) override;
  void* Reallocate(MemorySpace* space, void* block, std::size_t size) override;
  std::size_t TotalSizeOf(const void* block) const override;
  IModule* Self() override { return this; }
  int Kind() const override { return 0; }
  std::size_t SizeOf(const void* block) const override;
  const char* CategoryOf(const void* block) const override;
  bool HasLiveBlocks() const override { return live_.next != &live_; }
  bool Check() const override;

  // Null restores the run-time library's function.
  void SetRawAllocator(RawAllocate allocate, RawFree free);

  // Allocation and free in two halves, so that the space holds its lock only
  // around the list and the counters and never across the run-time library:
  //   Obtain (no lock) - Adopt (locked) - on null, Discard (no lock);
  //   Detach (locked) - Released::Return (no lock).
  // Obtain answers a null raw when the size cannot be had; it refuses early,
  // without allocating, when the space's limit plainly cannot take it.
  RawBlock Obtain(const MemorySpace* space, std::size_t size, std::uint32_t alignment) const;
  // Null, and nothing changed, when the space's limit cannot take the block.
  void* Adopt(MemorySpace* space, const RawBlock& raw, const char* category);
  static void Discard(const RawBlock& raw);
  Released Detach(void* block);

  std::size_t BytesInUse() const { return bytesInUse_.load(std::memory_order_relaxed); }
  ModuleUsage Usage() const;

  // Walk over the live blocks, newest first. First/Next return null at the end.
  const BlockHeader* FirstLive() const { return live_.next == &live_ ? nullptr : live_.next; }
  const BlockHeader* NextLive(const BlockHeader* header) const {
    return header->next == &live_ ? nullptr : header->next;
  }
  static void* DataOf(const BlockHeader* header) {
    return const_cast<char*>(reinterpret_cast<const char*>(header + 1));
  }
  static const BlockTrailer* TrailerOf(const void* block);

  // For the space's per-thread caches: the usable size of a block allocated
  // with the plain alignment of 16 (0 for any other, which is not cached), and
  // the new category of a block handed out again from a cache.
  static std::size_t CachedSizeOf(const void* block) {
    const BlockHeader* header = static_cast<const BlockHeader*>(block) - 1;
    const auto* trailer =
        reinterpret_cast<const BlockTrailer*>(static_cast<const char*>(block) + header->size);
    return trailer->alignment == 16 ? header->size : 0;
  }
  static void Recategorize(void* block, const char* category) {
    const BlockHeader* header = static_cast<const BlockHeader*>(block) - 1;
    reinterpret_cast<BlockTrailer*>(static_cast<char*>(block) + header->size)->category = category;
  }

  // Total bytes a block of this size and alignment takes from the run-time library.
  static std::size_t TotalFor(std::size_t size, std::uint32_t alignment);

  static void* DefaultRawAllocate(std::size_t bytes, std::size_t alignment);
  static void DefaultRawFree(void* memory);

 private:
  static BlockHeader* HeaderOf(const void* block);
  void Link(BlockHeader* header);
  static void Unlink(BlockHeader* header);
  void* Place(MemorySpace* space, void* raw, std::size_t size, std::size_t total, std::uint32_t alignment,
              const char* category);

  BlockHeader live_;  // sentinel of the circular live list; only next/previous are used
  // Changed only under the space's lock; Obtain reads it outside the lock to
  // refuse early, and Adopt checks again under it.
  std::atomic<std::size_t> bytesInUse_{0};
  // Read outside the space's lock by Obtain; changed under it.
  std::atomic<RawAllocate> allocate_{&DefaultRawAllocate};
  std::atomic<RawFree> free_{&DefaultRawFree};
};

}  // namespace YORB::Ulka::Engine::Memory
