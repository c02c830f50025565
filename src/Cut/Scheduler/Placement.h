#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "src/Cut/Scheduler/BumpBlock.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Objects of a scheduler's block are placed at pointer alignment one after
// another, so that the sum of the sizes their creators report is exactly
// the bytes they take (every such object is a multiple of it in size).
inline constexpr std::size_t kPlacementAlignment = alignof(void*);

// The creator protocol: with `sizeOut` the object's size is stored there
// and nothing is made; otherwise the object is constructed at the block's
// next free address, which advances by that size. Null when the block has
// no room (or is only counting).
template <class T, class... Args>
T* PlaceCreated(BumpBlock* block, std::size_t* sizeOut, Args&&... args) {
  static_assert(alignof(T) <= kPlacementAlignment, "placed objects need no more than pointer alignment");
  static_assert(sizeof(T) % kPlacementAlignment == 0, "placed objects keep the block aligned");
  if (sizeOut != nullptr) {
    *sizeOut = sizeof(T);
    return nullptr;
  }
  if (block == nullptr) return nullptr;
  void* place = block->Take(sizeof(T), kPlacementAlignment);
  return place == nullptr ? nullptr : new (place) T(std::forward<Args>(args)...);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
