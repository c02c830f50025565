#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// The process-wide arena for temporary skeletons: while its block is set,
// every skeleton allocation bumps the used count (requests rounded up to 16)
// and fails (null) past the limit; nothing in it is freed piece by piece.
// Without a block, skeleton memory comes from the global space.
struct SkeletonArena {
  std::uint8_t* block = nullptr;
  std::uint32_t* used = nullptr;
  std::uint32_t limit = 0;

  bool IsActive() const { return block != nullptr && used != nullptr; }
};

SkeletonArena& GetSkeletonArena();

// Memory for skeleton parts: from the arena when it is active (inArena set),
// else from the global space under `category` (16-byte aligned). Null when
// neither serves.
void* AllocateSkeletonMemory(std::size_t size, const char* category, bool* inArena);
// Frees memory that did not come from the arena (null is ignored).
void FreeSkeletonMemory(void* block, bool inArena);

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
