#pragma once

#include <cstddef>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

// The standard-container allocator of the effects engine: all container
// storage counts in the standard-container category. Throws std::bad_alloc
// when the allocation entry cannot serve, as containers expect.
template <typename T>
class Allocator {
 public:
  using value_type = T;
  Allocator() noexcept = default;
  template <typename U>
  Allocator(const Allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* block = VfxAllocate(n * sizeof(T), kVfxCategoryStl, kVfxDefaultAlignment);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t) noexcept { VfxFree(p); }

  template <typename U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
