#include "src/Memory/LayoutMemorySpace.h"

#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

bool SetLayoutMemorySpace(Memory::MemorySpace* space, bool owned) {
  return LayoutMemoryManager::Instance().SetSpace(space, owned);
}

Memory::MemorySpace* GetLayoutMemorySpace() {
  return LayoutMemoryManager::Instance().Space();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
