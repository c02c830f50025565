#include "src/Vfx/Common/EffectObject.h"

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common {

void* Object::operator new(std::size_t size, std::int32_t category) noexcept {
  return Memory::VfxAllocate(size, category, Memory::kVfxDefaultAlignment);
}

void Object::operator delete(void* block) noexcept {
  Memory::VfxFree(block);
}

void Object::operator delete(void* block, std::int32_t) noexcept {
  Memory::VfxFree(block);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common
