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

// One measured block that serves the physics allocations of a build on the
// thread that installs it. Measuring, every request is served by the
// allocator as usual and its size counted; serving, requests are cut from the
// caller's block (16-aligned) and answer null past its end, which the block
// remembers. Blocks cut from it go back to no allocator: deleting an object
// in the block runs its destructor and frees nothing, so a build's objects
// can be destroyed one by one and the block reused whole.
class PlacementBlock {
 public:
  // Measuring.
  PlacementBlock() = default;
  // Serving from [memory, memory + bytes).
  PlacementBlock(void* memory, std::size_t bytes);

  bool Serving() const { return serving_; }
  // Bytes the measured requests need (serving: the bytes handed out).
  std::size_t Measured() const { return measured_; }
  // Whether a request found no room (serving only).
  bool Refused() const { return refused_; }

  // Used by PhysicsNew: a block of `bytes` (header included), or null.
  void* Take(std::size_t bytes);

 private:
  bool serving_ = false;
  bool refused_ = false;
  std::size_t measured_ = 0;
  unsigned char* cursor_ = nullptr;
  unsigned char* end_ = nullptr;
};

// Installs a block for the allocations of this thread while it lives (the
// previous one comes back afterwards). Other threads keep their allocator.
class PlacementScope {
 public:
  explicit PlacementScope(PlacementBlock& block);
  ~PlacementScope();
  PlacementScope(const PlacementScope&) = delete;
  PlacementScope& operator=(const PlacementScope&) = delete;

 private:
  PlacementBlock* previous_;
};

// The block installed on this thread, or null.
PlacementBlock* CurrentPlacementBlock();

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
