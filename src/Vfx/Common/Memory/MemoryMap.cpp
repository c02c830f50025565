#include "src/Vfx/Common/Memory/MemoryMap.h"

#include <cstddef>
#include <new>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

MemoryMap::MemoryMap(std::uint32_t capacity, std::uint32_t overhead, bool useInline)
    : SortedIntMap(capacity, sizeof(Map::MapValue), 0,
                   static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(storage_) -
                                              reinterpret_cast<std::uintptr_t>(this)),
                   useInline),
      overhead_(overhead) {}

std::int32_t MemoryMap::Record(const void* block, std::int32_t category, std::uint32_t size) {
  if (IsFull()) return kFull;
  const std::uint32_t bytes = (overhead_ + size) & kSizeMask;
  const Map::MapValue word = bytes | (static_cast<std::uint32_t>(category & 0xFF) << kCategoryShift);
  const std::int32_t result = Insert(reinterpret_cast<std::uintptr_t>(block), word);
  if (result == Map::BaseMap::kFull) return kFull;
  if (result == Map::BaseMap::kPresent) return kAlreadyRecorded;
  CategoryCounters& counters = counters_[static_cast<std::uint8_t>(category)];
  ++counters.liveBlocks;
  ++counters.everRecorded;
  counters.liveBytes += overhead_ + size;
  return kRecorded;
}

bool MemoryMap::Forget(const void* block) {
  const void* entry = FindBlock(block);
  if (entry == nullptr) return false;
  const std::uint32_t word = RecordWord(entry);
  if (!Remove(reinterpret_cast<std::uintptr_t>(block))) return false;
  CategoryCounters& counters = counters_[word >> kCategoryShift];
  --counters.liveBlocks;
  counters.liveBytes -= word & kSizeMask;
  return true;
}

void MemoryMap::Clear() {
  SortedIntMap::Clear();
}

std::uint32_t MemoryMap::GetMemorySize() const {
  // The entries (address and record word, 8 bytes each where addresses were
  // 32-bit) and the object counted twice, as the engine reports it.
  return Capacity() * EntrySize() + 2 * static_cast<std::uint32_t>(sizeof(MemoryMap));
}

MemoryMap* GetVfxMemoryMap() {
  // Constructed in place whenever the callbacks were installed since the
  // last look, which is what constructing it at installation means to
  // everyone who reads it.
  alignas(MemoryMap) static std::byte storage[sizeof(MemoryMap)];
  static std::uint32_t constructedFor = 0;
  static MemoryMap* map = nullptr;
  const std::uint32_t installs = GetVfxAllocatorInstallCount();
  if (map == nullptr || constructedFor != installs) {
    if (map != nullptr) map->~MemoryMap();
    map = new (storage) MemoryMap(1, 0, true);
    constructedFor = installs;
  }
  return map;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
