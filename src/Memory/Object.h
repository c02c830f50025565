#pragma once

#include <cstddef>
#include <new>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// Base of engine objects: new takes the memory from the top of the
// current-space stack (category "Ulka.Engine.Allocator") or from a given
// space, delete returns it to the space named before the block. When the
// memory cannot be had, new yields null and no constructor runs.
class Object {
 public:
  virtual ~Object() = default;

  static void* operator new(std::size_t size) noexcept;
  static void* operator new[](std::size_t size) noexcept;
  static void* operator new(std::size_t size, const char* category) noexcept;
  static void* operator new(std::size_t size, MemorySpace* space, const char* category) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
  static void operator delete(void* block, const char*) noexcept;
  static void operator delete(void* block, MemorySpace*, const char*) noexcept;
  static void operator delete(void*, void*) noexcept {}
};

// Standard-allocator face of the engine allocator, for containers inside
// engine objects. Throws std::bad_alloc when the current space cannot serve.
void* EngineAllocate(std::size_t size);
void EngineFree(void* block);

template <typename T>
class EngineAllocator {
 public:
  using value_type = T;
  EngineAllocator() noexcept = default;
  template <typename U>
  EngineAllocator(const EngineAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(EngineAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { EngineFree(p); }

  template <typename U>
  bool operator==(const EngineAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace YORB::Ulka::Engine::Memory
