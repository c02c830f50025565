#pragma once

#include <cstdint>

#include "src/Vfx/Common/Map/UsIntMap.h"

namespace YORB::Ulka::Engine::Vfx::Common::Memory {

// Per-block accounting: a sorted map from block address to a record word
// (size plus overhead in the low 24 bits, category in the high 8), with live
// and ever-recorded counts and live bytes per category.
class MemoryMap : public Map::SortedIntMap<std::uintptr_t> {
 public:
  enum RecordResult : std::int32_t { kRecorded = 0, kFull = 1, kAlreadyRecorded = 2 };
  static constexpr int kCategoryCount = 256;
  static constexpr std::uint32_t kSizeMask = 0x00FFFFFFu;
  static constexpr int kCategoryShift = 24;
  // The inline area holds this many entries; a larger inline capacity needs
  // a block of GetRequiredSize bytes holding the map.
  static constexpr std::uint32_t kInlineCapacity = 1;

  struct CategoryCounters {
    std::uint32_t liveBlocks;
    std::uint32_t everRecorded;
    std::uint32_t liveBytes;
  };

  MemoryMap(std::uint32_t capacity, std::uint32_t overhead, bool useInline);
  ~MemoryMap() override = default;

  std::int32_t Record(const void* block, std::int32_t category, std::uint32_t size);
  bool Forget(const void* block);
  void* FindBlock(const void* block) const { return Find(reinterpret_cast<std::uintptr_t>(block)); }

  const CategoryCounters& GetCategoryCounters(std::int32_t category) const {
    return counters_[static_cast<std::uint8_t>(category)];
  }
  std::uint32_t GetOverhead() const { return overhead_; }

  void Clear() override;
  std::uint32_t GetMemorySize() const override;

  static std::uint32_t RecordWord(const void* entry) { return static_cast<std::uint32_t>(ValueOf(entry)); }

 private:
  CategoryCounters counters_[kCategoryCount] = {};
  std::uint32_t overhead_;
  alignas(std::uintptr_t)
      std::uint8_t storage_[kInlineCapacity * (sizeof(std::uintptr_t) + sizeof(Map::MapValue))];
};

// The process-wide memory map (capacity 1, overhead 0, inline storage),
// constructed anew by every installation of the allocation callbacks.
MemoryMap* GetVfxMemoryMap();

}  // namespace YORB::Ulka::Engine::Vfx::Common::Memory
