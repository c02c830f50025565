#pragma once

#include <cstddef>

namespace YORB::Ulka::Engine::Lay::Parvel {

// Base of every object of the level layout family: its memory comes from the
// layout memory manager and goes back there when the object is deleted.
class LayoutMemoryObject {
 public:
  virtual ~LayoutMemoryObject() = default;

  // Null when the manager cannot serve (the constructor then does not run).
  static void* operator new(std::size_t size, const char* category) noexcept;
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const char* category) noexcept;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
