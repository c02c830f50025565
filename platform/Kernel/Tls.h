#pragma once

#include <cstdint>

namespace Platform {

inline constexpr std::uint32_t TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;
inline constexpr std::uint32_t TLS_MINIMUM_AVAILABLE = 64;

// Thread-local slots addressed by index, 1088 of them as on Windows. A new
// index reads null on every thread, also when it reuses a freed one. Slots
// have no destructors: what a thread stores it frees itself.
std::uint32_t TlsAlloc();
bool TlsFree(std::uint32_t index);
// Null for an unset slot; null with ERROR_INVALID_PARAMETER for an index that
// is not allocated. A successful read sets the last error to 0.
void* TlsGetValue(std::uint32_t index);
bool TlsSetValue(std::uint32_t index, void* value);

}  // namespace Platform
