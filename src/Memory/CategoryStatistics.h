#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace YORB::Ulka::Engine::Memory {

// Process-wide per-category counters fed by the hooks of the spaces. Entry 0
// is "(NULL)" and counts blocks without a category; at most 128 entries, a
// category that finds the table full is not counted. Names are compared and
// kept in their first 51 characters, so categories that agree there share one
// entry. Counters are 32-bit and wrap, as a free of a block allocated while
// the statistics were off can take them below zero.
class CategoryStatistics {
 public:
  static constexpr int kEntryCount = 128;
  static constexpr int kNameLength = 52;  // 51 characters and the terminating zero

  struct Entry {
    char name[kNameLength];
    std::uint32_t bytesInUse;
    std::uint32_t blocksInUse;
    std::uint32_t allocations;
  };

  // The hooks installed on the spaces.
  static void OnAllocate(std::size_t size, const char* category);
  static void OnFree(std::size_t size, const char* category);
  static void OnReallocate(std::size_t oldSize, std::size_t newSize, const char* category);

  // Sets the hooks on the spaces of the memory system (or removes them) and
  // the enabled flag.
  static void Enable(bool on);
  static bool IsEnabled();

  // Copies the live table into the snapshot, sorted by name, when enabled.
  static void Snapshot();
  // Copies of the tables (the live one, or the last snapshot).
  static int LiveEntries(Entry* out, int capacity);
  static int SnapshotEntries(Entry* out, int capacity);
  // Counters of one category in the live table; false when it has no entry.
  static bool Find(const char* category, Entry* out);

  // Empties both tables (entry 0 stays).
  static void Reset();
};

}  // namespace YORB::Ulka::Engine::Memory
