#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Memory/RelocatableBlock.h"
#include "src/Memory/RelocatableDebugView.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class SeparateHeapSpace;

// A descriptor of the separate heap: either a free range of the region or a
// used block (top-level, or a child that is a part of one). The descriptors of
// a space tile its region in address order.
class SeparateHeapBlock : public RelocatableBlock {
 public:
  // A free range (used false) or a top-level block at `address`.
  SeparateHeapBlock(SeparateHeapSpace* space, std::uintptr_t address, std::size_t size,
                    std::uint32_t alignment, const char* category, bool used);
  // A child of `parent` at `offset` from its start.
  SeparateHeapBlock(SeparateHeapSpace* space, SeparateHeapBlock* parent, std::size_t offset, std::size_t size,
                    std::uint32_t alignment, const char* category);

  void* Address() const override;
  void* Lock() override;
  void Unlock() override;
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;
  bool InUse() const override { return used_; }

  // The bytes of the region the descriptor covers.
  std::size_t Extent() const { return used_ ? Occupied() : size_; }
  std::uintptr_t Base() const { return base_; }

 private:
  friend class SeparateHeapSpace;

  std::uintptr_t base_;  // address of a top-level block or free range; children use their parent's
  bool used_;
};

// Relocatable kind 0: one contiguous region managed as an address-ordered list
// of descriptors. Allocation takes the highest free range that fits; a
// compaction moves unlocked blocks towards one end of the region and tells
// their listeners the distance.
class SeparateHeapSpace : public RelocatableSpaceBase {
 public:
  using MoveFunction = void (*)(void* destination, const void* source, std::size_t bytes);
  using FillFunction = void (*)(void* address, int byte, std::size_t bytes);

  // Without memory the region comes from the run-time library (aligned 16) and
  // is owned. The object comes from `parent` (the current space when null).
  // Null when the object, the region or the first descriptor cannot be had.
  static SeparateHeapSpace* Create(std::size_t regionSize, void* regionMemory, MemorySpace* parent,
                                   FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                                   const char* name);
  // Gives back every descriptor, an owned region and the object.
  static void Destroy(SeparateHeapSpace* space);

  RelocatableKind Kind() const override { return RelocatableKind::kSeparateHeap; }
  IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override;
  void Free(IHandle* handle) override;
  void Compact() override;
  void NotifyMovable() override;
  void CompactBothWays() override;
  std::size_t RegionSize() const override { return regionSize_; }
  void* RegionMemory() const override { return regionMemory_; }
  bool IsCompacting() const override { return compacting_; }
  void SetHooks(AllocationHook allocation, FreeHook free) override;
  IDebugSpace* DebugView() override { return &debugView_; }

  // Move (overlapping ranges, default memmove), copy (default memcpy) and
  // fill (default: nothing) functions used by compaction and free; null
  // restores the default.
  void SetMoveFunction(MoveFunction move);
  void SetCopyFunction(MoveFunction copy);
  void SetFillFunction(FillFunction fill);

  // Whether the descriptors tile the region without gaps, every free range is
  // non-empty and no two free ranges touch.
  bool CheckIntegrity();
  // Free bytes in all free ranges, and the largest of them.
  std::size_t FreeBytes();
  std::size_t LargestFreeRange();
  std::size_t DescriptorCount();

 private:
  SeparateHeapSpace(std::size_t regionSize, void* regionMemory, bool ownsRegion, MemorySpace* parent,
                    FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners, const char* name);
  ~SeparateHeapSpace() override;

  static SeparateHeapBlock* At(Link* link) {
    return static_cast<SeparateHeapBlock*>(RelocatableBlock::FromLink(link));
  }
  SeparateHeapBlock* NewFree(std::uintptr_t address, std::size_t size);
  bool IsFree(Link* link) const { return link != &blocks_ && !At(link)->used_; }
  // The first used, unlocked block after (or before) a descriptor; null when none.
  SeparateHeapBlock* NextMovable(Link* from);
  SeparateHeapBlock* PreviousMovable(Link* from);
  void ForwardPass();
  void BackwardPass();
  // Moves q, which directly follows the free range p, down to b.
  bool SlideDown(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b);
  // Moves q, which directly precedes the free range p, up to b.
  bool SlideUp(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b);
  // Moves q, which lies elsewhere, into the free range p at b.
  bool Relocate(SeparateHeapBlock* p, SeparateHeapBlock* q, std::uintptr_t b);

  std::size_t regionSize_;
  void* regionMemory_;
  bool ownsRegion_;
  MoveFunction move_;
  MoveFunction copy_;
  FillFunction fill_;
  Link blocks_;
  bool compacting_ = false;
  std::atomic<AllocationHook> allocationHook_{nullptr};
  std::atomic<FreeHook> freeHook_{nullptr};
  DebugSeparateHeapBlock debugBlock_;
  DebugSeparateHeapSpace debugView_;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
