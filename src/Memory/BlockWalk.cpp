#include "src/Memory/BlockWalk.h"

#include "src/Memory/LeakReport.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Memory {

std::vector<BlockInfo> CollectBlocks(MemorySpace* space) {
  std::vector<BlockInfo> blocks;
  if (space == nullptr) return blocks;
  space->Lock();
  MemoryBlockIterator it(space);
  for (bool more = it.First(); more; more = it.Next()) blocks.push_back(it.Current());
  space->Unlock();
  return blocks;
}

}  // namespace YORB::Ulka::Engine::Memory
