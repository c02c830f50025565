#pragma once

#include <cstddef>

#include "src/Memory/PhysicsMemoryAllocator.h"

// How the physics library gets its memory: every object and buffer comes from
// the one installed allocator (the library state keeps it). Each block records
// the allocator that gave it, so it goes back there even when another one has
// been installed since.

namespace YORB::Ulka::Engine::Dramo::Base::Memory {

// Installs the library's allocator (null: the library's own default).
void SetPhysicsAllocator(IMemoryAllocator* allocator);
// The installed allocator, the default one when none is installed.
IMemoryAllocator& GetPhysicsAllocator();

// A block of size bytes, 16-aligned, from the installed allocator; null when
// the allocator has none.
void* PhysicsNew(std::size_t size);
// Gives a block of PhysicsNew back to the allocator that gave it; null is ignored.
void PhysicsDelete(void* block);

// The base of the library's heap objects. A failed allocation yields null to
// the creator and skips the construction.
class Allocatable {
 public:
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* memory) noexcept;

 protected:
  Allocatable() = default;
  ~Allocatable() = default;
};

}  // namespace YORB::Ulka::Engine::Dramo::Base::Memory
