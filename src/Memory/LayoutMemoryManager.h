#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/AllocationTag.h"
#include "src/Memory/FixedMemory.h"
#include "src/Memory/MemoryCriticalSection.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Lay::Parvel {

// Allocations, frees, the most blocks live at once, bytes live and the most
// bytes live at once.
struct LayoutMemoryCounter {
  std::uint64_t allocations = 0;
  std::uint64_t frees = 0;
  std::uint64_t peakLive = 0;
  std::uint64_t bytes = 0;
  std::uint64_t peakBytes = 0;

  void Add(std::size_t size);
  void Remove(std::size_t size);
  std::uint64_t Live() const { return allocations - frees; }
};

// What LayoutMemoryManager::Statistics reports.
struct LayoutMemoryStatistics {
  static constexpr int kClassCount = 22;
  static constexpr int kTagCount = 50;
  static constexpr int kHistogramSteps = 33;  // 16-byte steps up to 512, the last counts 512 and more

  LayoutMemoryCounter classServed;   // blocks served from the size classes (sizes with header)
  LayoutMemoryCounter backingSpace;  // blocks taken straight from the backing space
  LayoutMemoryCounter allBlocks;     // every block, sizes with the header
  LayoutMemoryCounter requests;      // every request, sizes as requested
  LayoutMemoryCounter pages;         // pages of 4096 bytes
  struct Class {
    std::uint32_t size = 0;
    LayoutMemoryCounter counter;
    std::uint32_t pageCount = 0;
    std::uint32_t freeElements = 0;
  } classes[kClassCount];
  LayoutMemoryCounter tags[kTagCount];
  std::uint64_t histogram[kHistogramSteps] = {};
  std::uint32_t descriptorChunks = 0;
  std::uint32_t descriptorsInUse = 0;
  // Bytes the manager itself holds in its backing space (bookkeeping and chunks).
  std::uint64_t ownBytes = 0;
};

// The level layout system's small-block manager: 22 size classes served from
// 4096-byte pages, larger requests straight from the backing space. Every
// block carries a 16-byte header (total size, tag index) in front of it and
// is 16-aligned. One critical section (re-entrant) covers every operation.
class LayoutMemoryManager {
 public:
  static constexpr int kClassCount = LayoutMemoryStatistics::kClassCount;
  static constexpr int kTagCount = LayoutMemoryStatistics::kTagCount;
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kDescriptorsPerChunk = 64;
  static constexpr const char* kSpaceCategory = "Ulka.Engine.Lay.Mem.Space";
  static constexpr std::uint32_t kClassSizes[kClassCount] = {
      4, 8, 16, 24, 32, 36, 48, 56, 64, 80, 88, 96, 104, 128, 140, 144, 156, 160, 164, 224, 232, 256};
  static constexpr int kNullTag = 48;
  static constexpr int kUnavailableTag = 49;

  LayoutMemoryManager() = default;
  ~LayoutMemoryManager();
  LayoutMemoryManager(const LayoutMemoryManager&) = delete;
  LayoutMemoryManager& operator=(const LayoutMemoryManager&) = delete;

  // The process-wide manager.
  static LayoutMemoryManager& Instance();

  // Releases everything, destroys the previous space when it was owned (and
  // is not the new one), then sets up over the new space. False when the
  // bookkeeping cannot be had from it (the manager then serves nothing). A
  // null space only releases.
  bool SetSpace(Memory::MemorySpace* space, bool owns);
  Memory::MemorySpace* Space() const { return space_; }

  // A 16-aligned block of at least `size` bytes counted under the tag's
  // category; null when memory runs out or there is no backing space.
  void* Allocate(std::size_t size, const Memory::AllocationTag& tag);
  void* Allocate(std::size_t size, const char* category) { return Allocate(size, {16, category}); }
  // Null is ignored; a block whose page cannot be found changes nothing.
  void Free(void* block);
  // The same; the size and category are read from the block's header.
  void Free(void* block, std::size_t, const char*) { Free(block); }
  // Returns a block whose header and total size are known; false when its page cannot be found.
  bool FreeBlock(void* header, std::size_t totalSize, const char* tag);

  // Gives back pages whose elements are all free, then descriptor chunks that are all free.
  void Trim();
  // Returns every page, every chunk and the bookkeeping to the backing space.
  void Release();

  void Statistics(LayoutMemoryStatistics* out);

  // Index of a tag text in the table (48 for null, 49 for a text not in it).
  static int TagIndex(const char* tag);
  static const char* TagName(int index);
  // The class serving a block of `total` bytes (header included); -1 above 256.
  static int ClassFor(std::size_t total);
  // Stride of the elements of a class (its size rounded up to 16, so that
  // every block is 16-aligned) and the number of elements of a page.
  static std::size_t StrideOf(int classIndex);
  static std::size_t ElementsPerPage(int classIndex);

 private:
  struct PageDescriptor;
  struct DescriptorChunk;
  struct Bookkeeping;

  PageDescriptor* TakeDescriptor();
  void GiveDescriptor(PageDescriptor* descriptor);
  void* TakeElement(int classIndex);
  void FreeEverything();

  Memory::CriticalSection section_;
  Memory::MemorySpace* space_ = nullptr;
  bool owns_ = false;
  Bookkeeping* book_ = nullptr;
  DescriptorChunk** chunkList_ = nullptr;  // the descriptor store: head of the chunk list
  LayoutMemoryCounter* tagStatistics_ = nullptr;
};

// Hands a space to the process-wide manager; the shape memory start-up's
// binder takes (SetLayoutManagerBinder).
void BindLayoutMemoryManager(Memory::MemorySpace* space, bool owns);

}  // namespace YORB::Ulka::Engine::Lay::Parvel
