#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Memory::Alternative {

class IBlock;
class IDebugSpace;
class IHandle;
class ISpace;

// The kinds of relocatable space, as ISpace::Kind answers them.
enum class RelocatableKind : int {
  kSeparateHeap = 0,
  kRemovableHeap = 1,
  kReceivableHeap = 2,
  kDetachableHeap = 3,
  kSystemHeap = 4,
};

// Node of an intrusive circular doubly linked list; a list head (sentinel) is
// a bare link. A link out of any list points to itself. Destroying a link
// takes it out of its list.
class Link {
 public:
  Link() : previous_(this), next_(this) {}
  virtual ~Link() { Unlink(); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  Link* Previous() const { return previous_; }
  Link* Next() const { return next_; }
  // For a sentinel: whether its list is empty; for a node: whether it is out of any list.
  bool IsAlone() const { return next_ == this; }
  // The complete object that holds this link.
  void* GetObject() { return dynamic_cast<void*>(this); }

  // Links this node right after `position` (at the front when it is the sentinel).
  void InsertAfter(Link* position) {
    Unlink();
    previous_ = position;
    next_ = position->next_;
    position->next_->previous_ = this;
    position->next_ = this;
  }
  // Links this node right before `position` (at the back when it is the sentinel).
  void InsertBefore(Link* position) { InsertAfter(position->previous_); }
  void Unlink() {
    previous_->next_ = next_;
    next_->previous_ = previous_;
    previous_ = next_ = this;
  }

 private:
  Link* previous_;
  Link* next_;
};

// Told when a relocatable block moves or its data arrives elsewhere.
class IHandleListener {
 public:
  virtual ~IHandleListener() = default;
  // The block behind `handle` now lies `distance` bytes from where it was
  // (negative: towards lower addresses). A distance of 0 says that the block's
  // data is now reachable (a transfer delivered it) or that a compaction could
  // move it.
  virtual void Moved(IHandle* handle, void* cookie, std::ptrdiff_t distance) = 0;
  // A second notification with the same arguments; nothing in the memory
  // system sends it, so by default it does nothing.
  virtual void Released(IHandle* /*handle*/, void* /*cookie*/, std::ptrdiff_t /*distance*/) {}
};

// One registration of a listener on a block; an element of the pool of link
// elements. AddListener returns it, RemoveListener takes it back.
class HandleListenerElement : public Link {
 public:
  HandleListenerElement(IHandleListener* listener, void* cookie) : listener_(listener), cookie_(cookie) {}
  ~HandleListenerElement() override = default;

  IHandleListener* Listener() const { return listener_; }
  void* Cookie() const { return cookie_; }

 private:
  IHandleListener* listener_;
  void* cookie_;
};

// The block behind a handle, for the space's own bookkeeping and debug views.
class IBlock {
 public:
  virtual ~IBlock() = default;
  // The handle through which owners reach this block.
  virtual IHandle* Handle() = 0;
  // The space that holds the block.
  virtual ISpace* Owner() = 0;
  // The complete object that holds this block.
  void* GetObject() { return dynamic_cast<void*>(this); }
  // The kind of block: the owning space's RelocatableKind (0-4) for the
  // memory system's own blocks; other implementations answer their own number.
  virtual int GetKind();
};

// The owner's view of a relocatable block. The address may change whenever
// the block is not locked; Lock pins it.
class IHandle {
 public:
  virtual ~IHandle() = default;
  // The block's current address, without pinning it (null while the block
  // holds no data in memory).
  virtual void* Address() const = 0;
  // Same as Address: the name the resource code uses.
  void* GetAddress() const { return Address(); }
  virtual std::size_t Size() const = 0;
  virtual std::uint32_t Alignment() const = 0;
  virtual const char* Category() const = 0;
  virtual IBlock* Block() = 0;
  virtual ISpace* Space() = 0;
  // Pins the block (it is not moved until every Lock is matched by an Unlock)
  // and returns its current address.
  virtual void* Lock() = 0;
  virtual void Unlock() = 0;
  // A handle to `size` bytes at `offset` inside this block that moves with it;
  // null when the space has no descriptor left (or does not support parts).
  virtual IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t alignment,
                               const char* category) = 0;
  virtual void ReleaseChild(IHandle* child) = 0;
  // Registers a listener; null when the space keeps no listeners or has no
  // element left. The cookie is handed back with every notification.
  virtual HandleListenerElement* AddListener(IHandleListener* listener, void* cookie) = 0;
  virtual void RemoveListener(HandleListenerElement* element) = 0;
};

// A space whose blocks are reached through handles and may be moved, copied to
// another space or dropped and restored.
class ISpace {
 public:
  virtual ~ISpace() = default;
  // The implementing space object.
  virtual void* Self() = 0;
  virtual RelocatableKind Kind() const = 0;
  // Null when the space cannot serve.
  virtual IHandle* Allocate(std::size_t size, std::uint32_t alignment, const char* category) = 0;
  // Null is ignored.
  virtual void Free(IHandle* handle) = 0;
  // One forward compaction pass (separate heap only).
  virtual void Compact() = 0;
  // Tells the listeners of blocks a forward pass could move (distance 0), moving nothing.
  virtual void NotifyMovable() = 0;
  // A forward and then a backward pass (separate heap only).
  virtual void CompactBothWays() = 0;
  // The managed region's size and memory (separate heap; layered kinds answer
  // from their backing space, the system-heap kind 0 and null).
  virtual std::size_t RegionSize() const = 0;
  virtual void* RegionMemory() const = 0;
  virtual const char* Name() const = 0;
  // The space's re-entrant critical section.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual bool IsCompacting() const = 0;
  // Statistics hooks (size as requested, category).
  virtual void SetHooks(AllocationHook allocation, FreeHook free) = 0;
  virtual IDebugSpace* DebugView() = 0;
};

inline int IBlock::GetKind() {
  ISpace* owner = Owner();
  return owner != nullptr ? static_cast<int>(owner->Kind()) : -1;
}

}  // namespace YORB::Ulka::Engine::Memory::Alternative
