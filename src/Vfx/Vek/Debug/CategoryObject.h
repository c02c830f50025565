#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Destroys an object made by MakeInCategory and gives its block back.
template <class T>
struct CategoryDelete {
  void operator()(T* object) const {
    if (object == nullptr) return;
    object->~T();
    Common::Memory::VfxFree(object);
  }
};
template <class T>
using CategoryPtr = std::unique_ptr<T, CategoryDelete<T>>;

// A T in a block of the memory category (alignment 16); null when the block
// cannot be had.
template <class T, class... Args>
CategoryPtr<T> MakeInCategory(std::int32_t category, Args&&... args) {
  void* block = Common::Memory::VfxAllocate(sizeof(T), category, Common::Memory::kVfxDefaultAlignment);
  if (block == nullptr) return nullptr;
  return CategoryPtr<T>(new (block) T(std::forward<Args>(args)...));
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
