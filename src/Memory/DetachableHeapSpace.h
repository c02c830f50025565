#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/ITransferSpace.h"
#include "src/Memory/ReceivableHeapSpace.h"
#include "src/Memory/RelocatableBlock.h"
#include "src/Memory/RelocatableDebugView.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class DetachableHeapSpace;

// A block of the detachable space. A top-level block starts with a block in
// each of two spaces; the transfer copies its data into the second and drops
// the first (it is then "detached" and lives only in the second space, and
// its handle's address is null). A child (a part of it), while locked, gets a
// block of its own in the child space; its address is null until the transfer
// delivered the data there.
class DetachableHeapBlock : public RelocatableBlock {
 public:
  DetachableHeapBlock(DetachableHeapSpace* space, IHandle* first, IHandle* second, std::size_t size,
                      std::uint32_t alignment, const char* category);
  DetachableHeapBlock(DetachableHeapSpace* space, DetachableHeapBlock* parent, std::size_t offset,
                      std::size_t size, std::uint32_t alignment, const char* category);

  void* Address() const override;
  void* Lock() override;
  void Unlock() override;
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;

  IHandle* First() const { return first_; }
  IHandle* Second() const { return second_; }
  IHandle* ChildBlock() const { return childBlock_; }
  bool IsCopied() const { return copied_; }
  bool IsDetached() const { return detached_; }

 protected:
  void DisposeChild(RelocatableBlock* child) override;

 private:
  friend class DetachableHeapSpace;

  IHandle* first_ = nullptr;       // top-level, until detached
  IHandle* second_ = nullptr;      // top-level
  IHandle* childBlock_ = nullptr;  // children, while locked
  bool copied_ = false;
  bool detached_ = false;
  PendingLink<DetachableHeapBlock> pending_{this};
};

// Relocatable kind 3: blocks that are moved out of a first space into a
// second one (and parts of them into a child space) by two per-frame
// transfer steps.
class DetachableHeapSpace : public RelocatableSpaceBase, public ITransferSpace {
 public:
  using CopyFunction = void (*)(void* destination, const void* source, std::size_t bytes);

  // Any of the three spaces may be null (the space then serves nothing, or no parts).
  static DetachableHeapSpace* Create(ISpace* first, ISpace* second, ISpace* childSpace, MemorySpace* parent,
                                     FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                                     const char* name);
  static void Destroy(DetachableHeapSpace* space);

  RelocatableKind Kind() const override { return RelocatableKind::kDetachableHeap; }
  IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override;
  void Free(IHandle* handle) override;
  std::size_t RegionSize() const override { return first_ != nullptr ? first_->RegionSize() : 0; }
  void* RegionMemory() const override { return first_ != nullptr ? first_->RegionMemory() : nullptr; }
  void SetHooks(AllocationHook, FreeHook) override {}
  IDebugSpace* DebugView() override { return &debugView_; }

  void SetCopyFunction(CopyFunction copy);
  // Transfer step 1: pins every pending block not yet copied and copies it to
  // its destination (second-space block, or child-space block for a part).
  void CopyPending() override;
  // Transfer step 2: copied blocks become detached and are unpinned; a
  // top-level block's first-space block is freed, a part's listeners are told
  // (distance 0).
  void DeliverCopied() override;
  std::size_t PendingCount() override;

 private:
  DetachableHeapSpace(ISpace* first, ISpace* second, ISpace* childSpace, MemorySpace* parent,
                      FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                      const char* name);
  ~DetachableHeapSpace() override;

  void Release(DetachableHeapBlock* block);
  void Enqueue(DetachableHeapBlock* block) { block->pending_.InsertBefore(&pending_); }
  // Takes a top-level block off the list, undoing a copy not yet delivered.
  void Dequeue(DetachableHeapBlock* block);
  void BeginChild(DetachableHeapBlock* child);
  void EndChild(DetachableHeapBlock* child);

  ISpace* first_;
  ISpace* second_;
  ISpace* childSpace_;
  CopyFunction copy_;
  Link blocks_;
  Link pending_;
  DebugDetachableHeapBlock debugBlock_;
  DebugDetachableHeapSpace debugView_;

  friend class DetachableHeapBlock;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
