#pragma once

#include <cstddef>

namespace YORB::Ulka::Engine::Dw::Animation {

// Base of the animation module's single objects: they come from the memory
// system's global space with a category of their own, so the module's use
// shows up under its own names in the statistics.
class DwAnimationMemoryObject {
 public:
  static constexpr const char* kDefaultCategory = "Ulka.Engine.Dw.Animation.MemoryObject";
  // The growable lists' category.
  static constexpr const char* kAllocatorCategory = "Ulka.Engine.Dw.Animation.Allocator";

  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, const char* category) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const char*) noexcept;

 protected:
  DwAnimationMemoryObject() = default;
  ~DwAnimationMemoryObject() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
