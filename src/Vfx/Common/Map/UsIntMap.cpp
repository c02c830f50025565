#include "src/Vfx/Common/Map/UsIntMap.h"

#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Map {

UsIntMap::UsIntMap(std::uint32_t capacity, bool useInline)
    : SortedIntMap(capacity, sizeof(MapValue), 0, sizeof(UsIntMap), useInline) {}

UsIntMap::UsIntMap(std::uint32_t capacity, std::uint32_t, std::uint32_t valueSize, std::uint32_t extraSize,
                   std::uint32_t inlineOffset, bool useInline)
    : SortedIntMap(capacity, valueSize, extraSize, inlineOffset, useInline) {}

std::uint32_t UsIntMap::GetMemorySize() const {
  return Capacity() == 0 ? 0 : Capacity() * EntrySize() + static_cast<std::uint32_t>(sizeof(UsIntMap));
}

UsIntMap* UsIntMap::CreateInline(std::uint32_t capacity, std::int32_t category) {
  const std::uint32_t size = GetRequiredSize(capacity, sizeof(std::uint32_t), sizeof(MapValue), 0,
                                             sizeof(UsIntMap) + sizeof(std::uint32_t));
  void* block =
      Memory::VfxAllocate(size == 0 ? sizeof(UsIntMap) : size, category, Memory::kVfxDefaultAlignment);
  return block != nullptr ? new (block) UsIntMap(capacity, true) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
