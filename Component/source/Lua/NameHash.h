#pragma once

#include <cstdint>
#include <cstring>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

inline constexpr std::uint32_t kNameHashMultiplier = 0x5bd1e995u;
inline constexpr int kNameHashShift = 24;

// The 32-bit identity of every interned name and work path: MurmurHash2
// (multiplier 0x5bd1e995, shift 24) over the text read from its last byte
// to its first. Reading backwards lets names that share a long common prefix
// ("_onInit", "_onLoop", class paths) differ in the first block mixed.
// Inline: every look-up of a name by its text hashes it first.
inline std::uint32_t NameHash(const void* bytes, std::uint32_t length, std::uint32_t seed) {
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t h = seed ^ length;
  std::uint32_t end = length;
  while (end >= 4) {
    // The last byte of the block is the least significant: a big-endian read.
    std::uint32_t k;
    std::memcpy(&k, b + end - 4, sizeof k);
    k = __builtin_bswap32(k);
    k *= kNameHashMultiplier;
    k ^= k >> kNameHashShift;
    k *= kNameHashMultiplier;
    h *= kNameHashMultiplier;
    h ^= k;
    end -= 4;
  }
  switch (end) {
    case 3:
      h ^= static_cast<std::uint32_t>(b[0]) << 16;
      h ^= static_cast<std::uint32_t>(b[1]) << 8;
      h ^= b[2];
      h *= kNameHashMultiplier;
      break;
    case 2:
      h ^= static_cast<std::uint32_t>(b[0]) << 8;
      h ^= b[1];
      h *= kNameHashMultiplier;
      break;
    case 1:
      h ^= b[0];
      h *= kNameHashMultiplier;
      break;
    default:
      break;
  }
  h ^= h >> 13;
  h *= kNameHashMultiplier;
  h ^= h >> 15;
  return h;
}

// The hash of the string's bytes without the terminator, seed 0.
std::uint32_t NameHash(const Yorb::Misc::Utf8String& text);

}  // namespace Component::Lua::GameEngine
