#pragma once

// Layout objects take their memory from the layout memory manager: a test
// gives it a system-heap space for its duration.

#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"

namespace LayoutTesting {

class LayoutMemoryScope {
 public:
  LayoutMemoryScope() {
    namespace M = YORB::Ulka::Engine::Memory;
    YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryManager::Instance().SetSpace(
        M::MemorySpace::Create(M::SpaceKind::kSystemHeap, 0, nullptr, nullptr), true);
  }
  ~LayoutMemoryScope() { YORB::Ulka::Engine::Lay::Parvel::BindLayoutMemoryManager(nullptr, false); }
  LayoutMemoryScope(const LayoutMemoryScope&) = delete;
  LayoutMemoryScope& operator=(const LayoutMemoryScope&) = delete;
};

}  // namespace LayoutTesting
