#include "src/Sd/Base/SdMemory.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Sd {

void* SdAllocate(std::size_t size, const Memory::AllocationTag& tag) {
  return Memory::AllocateFromGlobalSpace(size, tag);
}

void SdFree(void* block) {
  Memory::FreeEngineBlock(block);
}

void* SdMemoryAllocator::operator new(std::size_t size) noexcept {
  return SdAllocate(size, {kSoundAlignment, kSoundDriverCategory});
}

void* SdMemoryAllocator::operator new(std::size_t size, const char* category) noexcept {
  return SdAllocate(size, {kSoundAlignment, category});
}

void SdMemoryAllocator::operator delete(void* block) noexcept {
  SdFree(block);
}

void SdMemoryAllocator::operator delete(void* block, const char*) noexcept {
  SdFree(block);
}

}  // namespace YORB::Ulka::Engine::Sd
