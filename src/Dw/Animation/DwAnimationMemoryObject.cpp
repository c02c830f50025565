#include "src/Dw/Animation/DwAnimationMemoryObject.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr std::uint32_t kObjectAlignment = 16;
}

void* DwAnimationMemoryObject::operator new(std::size_t size) noexcept {
  return operator new(size, kDefaultCategory);
}

void* DwAnimationMemoryObject::operator new(std::size_t size, const char* category) noexcept {
  return Memory::GetGlobalSpace()->Allocate(size, Memory::AllocationTag{kObjectAlignment, category});
}

void DwAnimationMemoryObject::operator delete(void* block) noexcept {
  Memory::FreeEngineBlock(block);
}

void DwAnimationMemoryObject::operator delete(void* block, const char*) noexcept {
  Memory::FreeEngineBlock(block);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
