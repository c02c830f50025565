#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/IModule.h"

namespace YORB::Ulka::Engine::Memory {

// Heap module of kind 1: one fixed region of the space's own memory carved
// into boundary-tagged blocks, the free ones kept in 33 segregated bins. Bin 0
// holds size 0; bin i (1 to 32) holds sizes whose highest set bit is bit i-1.
// The bin sentinels and all free blocks form one circular list in bin order,
// so a search for a size walks from its bin upwards through larger bins.
class ComplexLink final : public IModule {
 public:
  static constexpr std::uint32_t kUsedBit = 0x80000000u;
  static constexpr int kBinCount = 33;

  // The header right before each block. The region holds nothing but these
  // headers and their blocks. The owner is the last word before the block.
  struct BlockHeader {
    std::uint32_t size;              // usable bytes, a multiple of 16
    std::uint32_t previousAndState;  // bit 31: in use; bits 0-30: usable size of the block before
    std::uintptr_t reserved;         // keeps the header a multiple of 16 bytes
    union {
      BlockHeader* next;  // free: next entry of the bin list
      const char* category;
    };
    union {
      BlockHeader* previous;  // free: previous entry of the bin list
      MemorySpace* owner;
    };
  };
  static constexpr std::size_t kHeaderSize = sizeof(BlockHeader);

  // The region must be 16-aligned and at least kMinimumRegion bytes; its size
  // is used rounded down to 16 and must stay below 2 GiB.
  static constexpr std::size_t kMinimumRegion = 3 * kHeaderSize;
  static constexpr std::size_t kMaximumRegion = 0x7ffffff0u;

  ComplexLink(void* region, std::size_t regionSize);
  ~ComplexLink() override = default;
  ComplexLink(const ComplexLink&) = delete;
  ComplexLink& operator=(const ComplexLink&) = delete;

  void* Allocate(MemorySpace* space, std::size_t size, const AllocationTag& tag,
                 const char* category) override;
  void Free(MemorySpace* space, void* block) override;
  // Up to `count` used blocks of `size` (alignment 16) cut one after the other
  // from a single free block, as many successive allocations from that block
  // would leave them, but with one search of the bins. All or nothing: the
  // number of blocks written to `out`, `count` or 0 when no free block holds
  // them all. The last block keeps any spare bytes of the run.
  std::size_t AllocateRun(MemorySpace* space, std::size_t size, const char* category, void** out,
                          std::size_t count);
  // Not supported by a fixed region: always null, the block stays as it was.
  void* Reallocate(MemorySpace*, void*, std::size_t) override { return nullptr; }
  std::size_t TotalSizeOf(const void* block) const override;
  IModule* Self() override { return this; }
  int Kind() const override { return 1; }
  std::size_t SizeOf(const void* block) const override;
  const char* CategoryOf(const void* block) const override;
  // A fixed region is never reported as leaking: its blocks vanish with it.
  bool HasLiveBlocks() const override { return false; }
  bool Check() const override;

  void* RegionStart() const { return region_; }
  std::size_t RegionSize() const { return regionSize_; }
  ModuleUsage Usage() const;

  // Walk over the region from the first block to the end marker, free blocks
  // included. Null at the end.
  const BlockHeader* FirstBlock() const;
  const BlockHeader* NextBlock(const BlockHeader* header) const;
  static void* DataOf(const BlockHeader* header) {
    return const_cast<char*>(reinterpret_cast<const char*>(header + 1));
  }
  static bool IsUsed(const BlockHeader* header) { return (header->previousAndState & kUsedBit) != 0; }

  // Free blocks in bin order as the search sees them (for tests and reports).
  template <typename F>
  void ForEachFree(F&& visit) const {
    for (const BlockHeader* p = bins_[0].next; p != &bins_[0]; p = p->next) {
      if (!IsUsed(p)) visit(p);
    }
  }

  static int BinOf(std::size_t size);

  // For the space's per-thread caches: the usable size of a used block, and the
  // new category of a block handed out again from a cache.
  static std::size_t CachedSizeOf(const void* block) {
    return (static_cast<const BlockHeader*>(block) - 1)->size;
  }
  static void Recategorize(void* block, const char* category) {
    (static_cast<BlockHeader*>(block) - 1)->category = category;
  }

 private:
  static BlockHeader* HeaderOf(const void* block);
  static BlockHeader* Following(BlockHeader* header);
  // Hands out `found` (a free block of at least gap + c bytes), splitting off
  // the gap before it and what is left after it.
  void* Take(MemorySpace* space, BlockHeader* found, std::size_t gap, std::size_t c, const char* category);
  void InsertFree(BlockHeader* header);
  void Unlink(BlockHeader* header);

  BlockHeader bins_[kBinCount];
  std::uint64_t binMask_ = 0;  // bit b set: bin b holds a free block
  // At least the size of the largest free block of each bin (exact after a
  // search that walked the whole bin): a request above it passes the bin by
  // without walking its blocks, which in a fragmented region are many and
  // mostly just too small.
  std::uint32_t binLargest_[kBinCount] = {};
  char* region_;
  std::size_t regionSize_;
};

}  // namespace YORB::Ulka::Engine::Memory
