#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/Memory/IDebugSpace.h"
#include "src/Memory/ISpace.h"
#include "src/Memory/MemoryCriticalSection.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class SystemHeapSpace;

// A block of the system-heap kind: its own descriptor and its own data, both
// from the run-time library. Children are parts of the parent's data.
class SystemHeapBlock : public IBlock, public IHandle, public Link {
 public:
  SystemHeapBlock(SystemHeapSpace* space, void* data, std::size_t size, std::uint32_t alignment,
                  const char* category, SystemHeapBlock* parent, std::size_t offset);
  ~SystemHeapBlock() override;

  IHandle* Handle() override { return this; }
  ISpace* Owner() override;

  void* Address() const override;
  std::size_t Size() const override { return size_; }
  std::uint32_t Alignment() const override { return alignment_; }
  const char* Category() const override { return category_; }
  IBlock* Block() override { return this; }
  ISpace* Space() override;
  void* Lock() override { return Address(); }
  void Unlock() override {}
  IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                       const char* category) override;
  void ReleaseChild(IHandle* child) override;
  // The system heap keeps no listeners: its blocks never move.
  HandleListenerElement* AddListener(IHandleListener*, void*) override { return nullptr; }
  void RemoveListener(HandleListenerElement*) override {}

  bool IsTopLevel() const { return parent_ == this; }
  void* Data() const { return data_; }

 private:
  SystemHeapSpace* space_;
  void* data_;  // null for a child: it uses its parent's
  std::size_t size_;
  std::uint32_t alignment_;
  const char* category_;
  std::size_t offset_;
  SystemHeapBlock* parent_;
  Link children_;
};

// Debug view of the system heap: every block is reported used and locked,
// and as its address the running total of the sizes of the blocks before it.
class DebugSystemHeapBlock : public IDebugBlock {
 public:
  void Set(SystemHeapBlock* block, std::size_t offset) {
    block_ = block;
    offset_ = offset;
  }
  void* Address() const override { return reinterpret_cast<void*>(offset_); }
  std::size_t Size() const override { return block_->Size(); }
  std::uint32_t Alignment() const override { return block_->Alignment(); }
  const char* Category() const override { return block_->Category(); }
  bool IsUsed() const override { return true; }
  bool IsLocked() const override { return true; }
  IBlock* Block() const override { return block_; }
  std::size_t ChildCount() const override { return 0; }
  std::size_t ListenerCount() const override { return 0; }

 private:
  SystemHeapBlock* block_ = nullptr;
  std::size_t offset_ = 0;
};

class DebugSystemHeapSpace : public IDebugSpace {
 public:
  DebugSystemHeapSpace(Link* list, DebugSystemHeapBlock* cursor) : list_(list), cursor_(cursor) {}
  IDebugBlock* First() override;
  IDebugBlock* Next() override;

 private:
  IDebugBlock* Load();

  Link* list_;
  Link* position_ = nullptr;
  std::size_t offset_ = 0;
  DebugSystemHeapBlock* cursor_;
};

// Relocatable kind 4: every block is its own run-time library allocation and
// never moves. Backs the relocatable spaces that are configured without a size.
class SystemHeapSpace : public ISpace {
 public:
  // The object itself comes from the run-time library (aligned 16); null when it cannot.
  static SystemHeapSpace* Create(const char* name);
  static void Destroy(SystemHeapSpace* space);

  void* Self() override { return this; }
  RelocatableKind Kind() const override { return RelocatableKind::kSystemHeap; }
  IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) override;
  void Free(IHandle* handle) override;
  void Compact() override {}
  void NotifyMovable() override {}
  void CompactBothWays() override {}
  std::size_t RegionSize() const override { return 0; }
  void* RegionMemory() const override { return nullptr; }
  const char* Name() const override { return name_; }
  void Lock() override { section_.Enter(); }
  void Unlock() override { section_.Leave(); }
  bool IsCompacting() const override { return false; }
  // Kept, never called: the kind does no statistics.
  void SetHooks(AllocationHook allocation, FreeHook free) override;
  IDebugSpace* DebugView() override { return &debugView_; }

  AllocationHook StoredAllocationHook() const { return allocationHook_.load(std::memory_order_relaxed); }
  FreeHook StoredFreeHook() const { return freeHook_.load(std::memory_order_relaxed); }
  CriticalSection& Section() { return section_; }
  std::size_t BlockCount();

 private:
  explicit SystemHeapSpace(const char* name);
  ~SystemHeapSpace() override;

  const char* name_;
  CriticalSection section_;
  Link blocks_;
  std::atomic<AllocationHook> allocationHook_{nullptr};
  std::atomic<FreeHook> freeHook_{nullptr};
  DebugSystemHeapBlock debugBlock_;
  DebugSystemHeapSpace debugView_;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
