#pragma once

#include <cstddef>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Common {

// The base of cut objects that live in blocks of their own (iterators,
// builders, If-clip branches): new and delete go to the engine memory system.
class CutSceneMemoryObject : public Memory::Object {
 public:
  static constexpr const char* kDefaultCategory = "Ulka.Engine.Cut";

  // A block from the current memory space under `category`; null when the
  // space cannot serve.
  static void* Allocate(std::size_t size, const char* category);
  static void* AllocateDefault(std::size_t size) { return Allocate(size, kDefaultCategory); }
  // Null is ignored.
  static void Free(void* block);

  // Cut objects of their own blocks come from the cut's allocation routine
  // (null when the memory cannot be had; no constructor runs then).
  static void* operator new(std::size_t size) noexcept { return AllocateDefault(size); }
  static void* operator new(std::size_t size, const char* category) noexcept {
    return Allocate(size, category);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept { Free(block); }
  static void operator delete(void* block, const char*) noexcept { Free(block); }
  static void operator delete(void*, void*) noexcept {}
};

}  // namespace YORB::Ulka::Engine::Cut::Common
