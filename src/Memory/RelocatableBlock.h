#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/ISpace.h"
#include "src/Memory/MemoryCriticalSection.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Memory::Alternative {

class RelocatableBlock;

// Rounds up to a multiple of `alignment` (any non-zero value).
inline std::size_t RoundUp(std::size_t value, std::size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}
inline std::uintptr_t RoundUpAddress(std::uintptr_t address, std::size_t alignment) {
  return (address + alignment - 1) / alignment * alignment;
}
inline std::uintptr_t RoundDownAddress(std::uintptr_t address, std::size_t alignment) {
  return address / alignment * alignment;
}
// A requested alignment as the relocatable spaces keep it: a multiple of 16, at least 16.
inline std::uint32_t BlockAlignment(std::uint32_t requested) {
  return requested <= 16 ? 16u : static_cast<std::uint32_t>(RoundUp(requested, 16));
}
// The bytes a block of `size` occupies in a region. A block of 0 bytes still
// takes one alignment unit so that every block has an address of its own.
inline std::size_t OccupiedSize(std::size_t size, std::uint32_t alignment) {
  return RoundUp(size == 0 ? 1 : size, alignment);
}

// What the relocatable spaces that keep their descriptors and listener
// elements in the fixed allocators share: the name, the parent space their
// object lives in, the two pools and the re-entrant critical section that
// every space and handle operation takes.
class RelocatableSpaceBase : public ISpace {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Memory.Alternative";

  void* Self() override { return this; }
  const char* Name() const override { return name_; }
  void Lock() override { section_.Enter(); }
  void Unlock() override { section_.Leave(); }
  // Only the separate heap compacts; for the others these do nothing.
  void Compact() override {}
  void NotifyMovable() override {}
  void CompactBothWays() override {}
  bool IsCompacting() const override { return false; }

  CriticalSection& Section() { return section_; }
  MemorySpace* Parent() const { return parent_; }
  FixedAllocatorCompound* DescriptorPool() const { return descriptorPool_; }
  FixedAllocatorCompound* ListenerPool() const { return listenerPool_; }

  // Builds a descriptor in an element of the descriptor pool; null when the
  // pool is empty or its elements are too small for T.
  template <class T, class... Args>
  T* NewDescriptor(Args&&... args) {
    if (descriptorPool_ == nullptr || descriptorPool_->ElementSize() < sizeof(T)) return nullptr;
    void* element = descriptorPool_->Take();
    if (element == nullptr) return nullptr;
    return ::new (element) T(std::forward<Args>(args)...);
  }
  // Runs the descriptor's destructor and gives its element back.
  void DeleteDescriptor(RelocatableBlock* block);

 protected:
  RelocatableSpaceBase(MemorySpace* parent, FixedAllocatorCompound* descriptors,
                       FixedAllocatorCompound* listeners, const char* name)
      : parent_(parent), descriptorPool_(descriptors), listenerPool_(listeners), name_(name) {}

  // Memory for a space object from its parent space (the current space when
  // there is none) with the tag {16, "Ulka.Engine.Memory.Alternative"}.
  static void* AllocateObject(MemorySpace* parent, std::size_t bytes);
  // Returns a space object's memory to the space named before it.
  static void FreeObject(void* object);

  MemorySpace* parent_;
  FixedAllocatorCompound* descriptorPool_;
  FixedAllocatorCompound* listenerPool_;
  const char* name_;
  CriticalSection section_;
};

// The shared part of the descriptors of the pooled kinds: one object is the
// block, its handle and its list node. A top-level block is its own parent;
// a child (a part of a block) has the top-level block as parent, its offset
// from the parent's start, and sits in the parent's child list. The lock count
// of a top-level block includes the locks of its children.
class RelocatableBlock : public IBlock, public IHandle, public Link {
 public:
  ~RelocatableBlock() override;

  // IBlock
  IHandle* Handle() override { return this; }
  ISpace* Owner() override { return space_; }

  // IHandle operations that are the same for every pooled kind.
  std::size_t Size() const override { return size_; }
  std::uint32_t Alignment() const override { return alignment_; }
  const char* Category() const override { return category_; }
  IBlock* Block() override { return this; }
  ISpace* Space() override { return space_; }
  HandleListenerElement* AddListener(IHandleListener* listener, void* cookie) override;
  void RemoveListener(HandleListenerElement* element) override;
  void ReleaseChild(IHandle* child) override;

  // False for a descriptor that stands for a free range (separate heap).
  virtual bool InUse() const { return true; }
  bool IsTopLevel() const { return parent_ == this; }
  RelocatableBlock* Parent() const { return parent_; }
  std::size_t Offset() const { return offset_; }
  std::uint32_t LockCount() const { return lockCount_; }
  std::size_t Occupied() const { return OccupiedSize(size_, alignment_); }
  RelocatableSpaceBase* OwningSpace() const { return space_; }

  // Counts a lock on this block and, for a child, on its parent; returns
  // whether this block's own count went from 0 to 1.
  bool CountLock();
  // The reverse; an Unlock without a Lock is ignored. Returns whether an
  // unlock was counted (LockCount() then tells whether it was the last).
  bool CountUnlock();

  // Moved(handle, cookie, distance) to the listeners of this block and, when
  // asked, to those of each of its children (each with its own handle).
  void NotifyMoved(std::ptrdiff_t distance, bool withChildren);
  std::size_t ChildCount() const;
  // This block's listeners and those of its children.
  std::size_t ListenerCount() const;
  Link& Children() { return children_; }
  const Link& Children() const { return children_; }
  const Link& Listeners() const { return listeners_; }

  // Gives back the listener elements and destroys the children; called by
  // the space before it reuses or destroys the descriptor.
  void ReleaseContents();

  static RelocatableBlock* FromLink(Link* link) { return static_cast<RelocatableBlock*>(link); }

 protected:
  RelocatableBlock(RelocatableSpaceBase* space, RelocatableBlock* parent, std::size_t offset,
                   std::size_t size, std::uint32_t alignment, const char* category);
  // Kind-specific clean-up of a child before its descriptor goes back.
  virtual void DisposeChild(RelocatableBlock* /*child*/) {}
  // Links a child that the kind built into this (top-level) block's child list.
  void AdoptChild(RelocatableBlock* child) { child->InsertBefore(&children_); }

  RelocatableSpaceBase* space_;
  RelocatableBlock* parent_;
  std::size_t offset_;
  std::size_t size_;
  std::uint32_t alignment_;
  std::uint32_t lockCount_ = 0;
  const char* category_;
  Link listeners_;
  Link children_;

  friend class RelocatableSpaceBase;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
