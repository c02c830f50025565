#pragma once

// A standard allocator that takes container nodes from the layout memory
// manager under "Ulka.Engine.Lay.Common.STL", and the ordered maps built on it.

#include <cstddef>
#include <functional>
#include <map>
#include <new>

#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

inline constexpr const char* kSTLCategory = "Ulka.Engine.Lay.Common.STL";

template <class T>
class LaySTLAllocator {
 public:
  using value_type = T;
  LaySTLAllocator() noexcept = default;
  template <class U>
  LaySTLAllocator(const LaySTLAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void* block = LayoutMemoryManager::Instance().Allocate(n * sizeof(T), kSTLCategory);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t) noexcept { LayoutMemoryManager::Instance().Free(block); }

  template <class U>
  bool operator==(const LaySTLAllocator<U>&) const noexcept {
    return true;
  }
};

template <class K, class V>
using LayMap = std::map<K, V, std::less<K>, LaySTLAllocator<std::pair<const K, V>>>;
template <class K, class V>
using LayMultiMap = std::multimap<K, V, std::less<K>, LaySTLAllocator<std::pair<const K, V>>>;

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
