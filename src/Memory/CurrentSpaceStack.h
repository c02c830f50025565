#pragma once

#include <cstddef>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// The spaces that serve code naming only a category. Four entries; the index
// counts down from 4 (empty). The global space is pushed when first needed,
// "DefaultSpace" by memory start-up and popped again at shutdown. Not locked:
// pushes and pops happen while only the main thread runs.
class CurrentSpaceStack {
 public:
  static constexpr int kCapacity = 4;

  // The space on top; the global space when nothing else was pushed.
  static MemorySpace* Top();
  // False (and nothing changes) when the stack is full or the space is null.
  static bool Push(MemorySpace* space);
  // False when only the global space is left.
  static bool Pop();
  static int Depth();
};

// MemorySpace::Allocate on the top of the current-space stack.
void* AllocateFromCurrentSpace(std::size_t size, const AllocationTag& tag);

}  // namespace YORB::Ulka::Engine::Memory
