#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/ITransferSpace.h"
#include "src/Memory/RelocatableBlock.h"
#include "src/Memory/RelocatableDebugView.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class ReceivableHeapSpace;

// Node of a space's pending-transfer list, embedded in a block.
template <class Block>
class PendingLink : public Link {
 public:
  explicit PendingLink(Block* owner) : owner_(owner) {}
  Block* Owner() const { return owner_; }

 private:
  Block* owner_;
};

// A block of the receivable space. A top-level block is a block of the source
// space. A child (a part of it) is received into the destination space while
// it is locked: its address is null until the transfer delivered it.
class ReceivableHeapBlock : public RelocatableBlock {
 public:
  ReceivableHeapBlock(ReceivableHeapSpace* space, IHandle* source, std::size_t size, std::uint32_t alignment,
                      const char* category);
  ReceivableHeapBlock(ReceivableHeapSpace* space, ReceivableHeapBlock* parent, std::size_t offset,
                      std::size_t size, std::uint32_t alignment, const char* category);

  void* Address() const override;
  void* Lock() override;
  void Unlock() override;
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;

  IHandle* Source() const { return source_; }
  IHandle* Destination() const { return destination_; }
  bool IsCopied() const { return copied_; }
  bool IsReceived() const { return received_; }

 protected:
  void DisposeChild(RelocatableBlock* child) override;

 private:
  friend class ReceivableHeapSpace;

  IHandle* source_ = nullptr;       // top-level blocks
  IHandle* destination_ = nullptr;  // children, while locked
  bool copied_ = false;
  bool received_ = false;
  PendingLink<ReceivableHeapBlock> pending_{this};
};

// Relocatable kind 2: blocks of a source space whose locked parts are copied
// into a destination space by two per-frame transfer steps.
class ReceivableHeapSpace : public RelocatableSpaceBase, public ITransferSpace {
 public:
  using CopyFunction = void (*)(void* destination, const void* source, std::size_t bytes);

  // Source and destination may be null (the space then serves nothing).
  static ReceivableHeapSpace* Create(ISpace* source, ISpace* destination, MemorySpace* parent,
                                     FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                                     const char* name);
  static void Destroy(ReceivableHeapSpace* space);

  RelocatableKind Kind() const override { return RelocatableKind::kReceivableHeap; }
  IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override;
  void Free(IHandle* handle) override;
  std::size_t RegionSize() const override { return source_ != nullptr ? source_->RegionSize() : 0; }
  void* RegionMemory() const override { return source_ != nullptr ? source_->RegionMemory() : nullptr; }
  void SetHooks(AllocationHook, FreeHook) override {}
  IDebugSpace* DebugView() override { return &debugView_; }

  // Null restores the plain copy.
  void SetCopyFunction(CopyFunction copy);
  // Transfer step 1: copies every pending part not yet copied into its destination block.
  void CopyPending() override;
  // Transfer step 2: every copied part counts as received and its listeners
  // are told (distance 0).
  void DeliverCopied() override;
  std::size_t PendingCount() override;

 private:
  ReceivableHeapSpace(ISpace* source, ISpace* destination, MemorySpace* parent,
                      FixedAllocatorCompound* descriptors, FixedAllocatorCompound* listeners,
                      const char* name);
  ~ReceivableHeapSpace() override;

  void Release(ReceivableHeapBlock* block);
  // A child's first lock: a destination block and a place on the pending list.
  void BeginReceive(ReceivableHeapBlock* child);
  // Its last unlock: off the list, the destination block goes back.
  void EndReceive(ReceivableHeapBlock* child);

  ISpace* source_;
  ISpace* destination_;
  CopyFunction copy_;
  Link blocks_;
  Link pending_;
  DebugReceivableHeapBlock debugBlock_;
  DebugReceivableHeapSpace debugView_;

  friend class ReceivableHeapBlock;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
