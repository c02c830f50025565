#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::MemoryObjects::VfxTestHeap {

// The runtime heap behind the effects allocation entry, with a switch that
// makes allocations fail.
inline std::atomic<bool> failAllocations{false};

inline void* Allocate(std::size_t size, std::int32_t, std::uint32_t alignment, const char*, const char*,
                      std::int32_t) {
  if (failAllocations.load()) return nullptr;
  const std::size_t align = alignment < 16 ? 16 : alignment;
  return std::aligned_alloc(align, (size + align - 1) & ~(align - 1));
}
inline void Free(void* block) {
  std::free(block);
}
inline std::uint32_t Size(void*) {
  return 0;
}
inline void Hook(std::uint8_t) {}

inline void Install() {
  YORB::Ulka::Engine::Vfx::Common::Memory::VfxSetAllocator(&Allocate, &Free, &Size, &Hook);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::MemoryObjects::VfxTestHeap
