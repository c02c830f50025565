#pragma once

// Counters of the memory the layout library's dynamic arrays hold: bytes,
// blocks held at once, allocations and releases. Every storage block a
// TDynamicArray takes or gives back is reported here.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel {

// delta > 0 counts one allocation of delta bytes, delta < 0 one release;
// 0 changes nothing.
void AddDynamicArrayBytes(std::int64_t delta);
std::int64_t GetDynamicArrayBytes();
std::int64_t GetDynamicArrayBlockCount();
std::int64_t GetDynamicArrayAllocationCount();
std::int64_t GetDynamicArrayReleaseCount();

}  // namespace YORB::Ulka::Engine::Lay::Parvel
