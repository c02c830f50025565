#include "src/Dw/SceneGraph/SkeletonArena.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

SkeletonArena& GetSkeletonArena() {
  static SkeletonArena arena;
  return arena;
}

void* AllocateSkeletonMemory(std::size_t size, const char* category, bool* inArena) {
  SkeletonArena& arena = GetSkeletonArena();
  if (arena.IsActive()) {
    if (inArena != nullptr) *inArena = true;
    const std::size_t rounded = (size + 15) & ~std::size_t{15};
    const std::uint32_t used = *arena.used;
    if (used > arena.limit || rounded > arena.limit - used) return nullptr;
    *arena.used = used + static_cast<std::uint32_t>(rounded);
    return arena.block + used;
  }
  if (inArena != nullptr) *inArena = false;
  return Memory::AllocateFromGlobalSpace(size, Memory::AllocationTag{16, category});
}

void FreeSkeletonMemory(void* block, bool inArena) {
  if (!inArena) Memory::FreeEngineBlock(block);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
