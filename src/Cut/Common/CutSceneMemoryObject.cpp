#include "src/Cut/Common/CutSceneMemoryObject.h"

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Cut::Common {

void* CutSceneMemoryObject::Allocate(std::size_t size, const char* category) {
  return Memory::AllocateFromCurrentSpace(size, {16, category});
}

void CutSceneMemoryObject::Free(void* block) {
  Memory::FreeEngineBlock(block);
}

}  // namespace YORB::Ulka::Engine::Cut::Common
