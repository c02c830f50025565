#pragma once

#include <cstddef>

#include "src/Memory/SpinLock.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Memory::Alternative {

// A pool of equal elements carved from one allocation of a MemorySpace. The
// free elements form a circular doubly linked list threaded through the
// elements themselves (word 0 previous, word 1 next); element 0 is the list
// head and never handed out. Each pool has its own spin lock.
class FixedAllocatorCompound {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Memory.Alternative.FixedAllocator";

  // Element sizes are rounded up to whole pointers, at least two of them.
  FixedAllocatorCompound(MemorySpace* space, std::size_t elementSize, std::size_t totalBytes);
  virtual ~FixedAllocatorCompound();
  FixedAllocatorCompound(const FixedAllocatorCompound&) = delete;
  FixedAllocatorCompound& operator=(const FixedAllocatorCompound&) = delete;

  // An element, or null when only the head is left (or the pool has no memory).
  void* Take();
  // Links the element right after the head: it is the next one taken.
  void Give(void* element);

  MemorySpace* Space() const { return space_; }
  void* Memory() const { return memory_; }
  std::size_t ElementSize() const { return elementSize_; }
  std::size_t ElementCount() const { return elementCount_; }
  // Whether an address lies inside the pool.
  bool Contains(const void* address) const;

 private:
  struct Element {
    Element* previous;
    Element* next;
  };

  SpinLock lock_;
  MemorySpace* space_;
  void* memory_ = nullptr;
  std::size_t elementSize_;
  std::size_t elementCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
