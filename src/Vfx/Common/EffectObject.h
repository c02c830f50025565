#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::Common {

// Objects of the effects engine take their memory from its allocation entry
// in a named category, 16-byte aligned. new without a category is not
// offered: every block must say who made it. When the memory cannot be had,
// new yields null and no constructor runs.
class Object : public virtual IVfxObject::IObject {
 public:
  static void* operator new(std::size_t size, std::int32_t category) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, std::int32_t) noexcept;
  static void operator delete(void*, void*) noexcept {}

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

// Copying an object of the engine that owns registrations would duplicate
// them; such classes derive from this as well.
class NonCopyable {
 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common
