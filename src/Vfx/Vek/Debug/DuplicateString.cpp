#include "src/Vfx/Vek/Debug/DuplicateString.h"

#include <cstring>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void VfxStringDeleter::operator()(char* text) const {
  Common::Memory::VfxFree(text);
}

VfxString DuplicateString(std::uint8_t category, const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Common::Memory::VfxAllocate(
      size, category, Common::Memory::kVfxDefaultAlignment,
      "YORB::Ulka::Engine::Vfx::Vek::Debug::DuplicateString", __FILE__, __LINE__));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, size);
  return VfxString(copy);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
