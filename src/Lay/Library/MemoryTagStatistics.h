#pragma once

// Byte counts of the layout library's memory by category tag, kept through
// the allocation hooks of the layout memory space, and the report of the
// blocks still in use when the library shuts down. The table is one
// process-wide object; while it does not exist the hooks do nothing. Each
// hook takes the table's lock for its whole update, so any thread may
// allocate layout memory.

#include <cstddef>
#include <cstdint>

#include "src/Lay/Interfaces/DebugLines.h"

namespace YORB::Ulka::Engine::Memory {
class MemorySpace;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

struct MemoryTagEntry {
  static constexpr std::size_t kTextSize = 128;
  std::uint32_t allocations = 0;
  std::uint32_t frees = 0;
  std::uint32_t bytes = 0;
  std::uint32_t peakBytes = 0;
  char text[kTextSize] = {};
};

struct MemoryTagStatistics;

// The 43 tags of the table, in table order; entry 0 counts every other tag.
inline constexpr std::size_t kKnownTagCount = 43;
extern const char* const kKnownTags[kKnownTagCount];

bool CreateMemoryTagStatistics();
void DestroyMemoryTagStatistics();
MemoryTagStatistics* GetMemoryTagStatistics();
bool HasMemoryTagStatistics();

// Registers the three hooks on a space (nothing for null).
void InstallMemoryHooks(Memory::MemorySpace* space);

// The hooks themselves (exposed for tests that drive them directly).
void OnLayoutAllocation(std::size_t size, const char* tag);
void OnLayoutFree(std::size_t size, const char* tag);
void OnLayoutReallocation(std::size_t oldSize, std::size_t newSize, const char* tag);

// Copies of the counters, taken under the lock; false without a table.
struct MemoryTagTotals {
  std::uint32_t allocations = 0;
  std::uint32_t frees = 0;
  std::uint32_t reallocations = 0;
  std::int64_t bytes = 0;
};
bool ReadMemoryTagTotals(MemoryTagTotals& out);
// The entry of a tag as counted (unknown tags read the uncategorised entry).
bool ReadMemoryTagEntry(const char* tag, MemoryTagEntry& out);
std::size_t GetMemoryTagEntryCount();

// The leak report: a heading, then one line per block in use with its
// range, usable size and tag. Lines are appended to `lines` when given.
void LeakReport(Memory::MemorySpace* space, DebugLines* lines = nullptr);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
