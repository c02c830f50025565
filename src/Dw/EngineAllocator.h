#pragma once

// A standard allocator over the engine's global memory space with the
// category "Ulka.Engine.Allocator", for the containers of the threaded back
// ends (command lists, lock records, query sets).

#include <cstddef>
#include <new>

#include "src/Memory/AllocationTag.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw {

template <typename T>
class EngineAllocator {
 public:
  using value_type = T;

  EngineAllocator() noexcept = default;
  template <typename U>
  EngineAllocator(const EngineAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void* block = Memory::AllocateFromGlobalSpace(
        n * sizeof(T), Memory::AllocationTag{alignof(T) > 16 ? alignof(T) : 16, "Ulka.Engine.Allocator"});
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t) noexcept { Memory::FreeEngineBlock(block); }

  template <typename U>
  bool operator==(const EngineAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace YORB::Ulka::Engine::Dw
