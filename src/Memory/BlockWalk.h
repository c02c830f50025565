#pragma once

#include <vector>

#include "src/Memory/IModule.h"

namespace YORB::Ulka::Engine::Memory {

class MemorySpace;

// Every block of a plain space in address or list order, as MemoryBlockIterator
// walks them (the block's first byte, its size, whether it is in use, its
// category), taken under the space's lock so that other threads cannot change
// the space during the walk. Empty for a null space.
std::vector<BlockInfo> CollectBlocks(MemorySpace* space);

}  // namespace YORB::Ulka::Engine::Memory
