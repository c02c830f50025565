#pragma once

#include <cstddef>

namespace Platform {

// The C library heap's policy for the whole process, settled once: freed
// memory at the top of the heap is kept up to kKeptHeapTopBytes, and blocks
// below kLargestHeapBlockBytes come from the heap rather than from a mapping
// of their own. Left to itself the C library trims the heap top at every
// large free and moves its mapping threshold with the program's frees, so a
// program that frees and again allocates large tables and strings faults
// their pages in anew each time. Safe to call from any thread, any number of
// times; only the first call changes anything. Answers whether the policy is
// in place (false where the C library offers no such settings).
bool SettleProcessHeap();

// Held beyond a model load's working set (a 50 MB model takes and frees some
// 110 MB of buffer copies below the mapping threshold), so that loading the
// next model reuses those pages instead of faulting them in again.
inline constexpr std::size_t kKeptHeapTopBytes = std::size_t{256} << 20;
// What the heap asks of the system beyond each growth (address space: pages
// are only backed when first written).
inline constexpr std::size_t kHeapGrowthPadBytes = std::size_t{64} << 20;
inline constexpr std::size_t kLargestHeapBlockBytes = std::size_t{32} << 20;

}  // namespace Platform
