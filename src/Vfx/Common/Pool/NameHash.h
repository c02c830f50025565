#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Common::Pool {

// The engine's 32-bit name hash, an FNV-1 variant whose starting value is the
// multiplier: h = seed; per byte h = h * seed, then h ^= byte. Hashing stops
// at a zero byte or after `length` bytes (0: no limit).
inline constexpr std::uint32_t kNameHashSeed = 16777619u;

std::uint32_t HashBytesWithSeed(const void* data, std::size_t length, std::uint32_t seed);
std::uint32_t HashBytes(const void* data, std::size_t length);
std::uint32_t HashName(const char* text);

}  // namespace YORB::Ulka::Engine::Vfx::Common::Pool
