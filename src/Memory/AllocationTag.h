#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

// What an allocation asks for besides its size. The category text is not
// copied: blocks keep the pointer, so it must be a constant text.
struct AllocationTag {
  std::uint32_t alignment;
  const char* category;
};

// Observers that a space calls inside its lock (statistics). They must not
// allocate from the space that calls them.
using AllocationHook = void (*)(std::size_t blockSize, const char* category);
using FreeHook = void (*)(std::size_t blockSize, const char* category);
using ReallocationHook = void (*)(std::size_t oldSize, std::size_t newSize, const char* category);

// The tag every engine container and object allocation uses.
inline constexpr AllocationTag kEngineAllocatorTag{16, "Ulka.Engine.Allocator"};
// The tag of the memory system's own bookkeeping (space headers).
inline constexpr AllocationTag kMemoryTag{16, "Ulka.Engine.Memory"};
// The tag of MemorySpace::AllocateForThread: fixed category 63, alignment option 1.
inline constexpr AllocationTag kThreadAllocationTag{1, "63"};

}  // namespace YORB::Ulka::Engine::Memory
