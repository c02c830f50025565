#pragma once

#include <cstdint>
#include <cstring>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

inline constexpr std::uint32_t kNameHashMultiplier = 0x5bd1e995u;
inline constexpr int kNameHashShift = 24;

namespace NameHashSteps {

inline std::uint32_t Mix(std::uint32_t h, std::uint32_t k) {
  k *= kNameHashMultiplier;
  k ^= k >> kNameHashShift;
  k *= kNameHashMultiplier;
  return (h * kNameHashMultiplier) ^ k;
}

}  // namespace NameHashSteps

// The 32-bit identity of every interned name and work path: MurmurHash2
// (multiplier 0x5bd1e995, shift 24) over the text read from its last byte
// to its first. Reading backwards lets names that share a long common prefix
// ("_onInit", "_onLoop", class paths) differ in the first block mixed.
// Inline: work paths are hashed where they are made. Each block is the
// big-endian read of its four bytes (the last byte the least significant),
// so one byte-swapped 8-byte read gives two blocks, the later one in its
// low half. (Straight code entered at the block count mixes no faster: the
// mixing is serial, and the indirect jump costs more than the loop.)
inline std::uint32_t NameHash(const void* bytes, std::uint32_t length, std::uint32_t seed) {
  using NameHashSteps::Mix;
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t h = seed ^ length;
  std::uint32_t end = length;
  for (; end >= sizeof(std::uint64_t); end -= sizeof(std::uint64_t)) {
    std::uint64_t pair;
    std::memcpy(&pair, b + end - sizeof pair, sizeof pair);
    pair = __builtin_bswap64(pair);
    h = Mix(h, static_cast<std::uint32_t>(pair));
    h = Mix(h, static_cast<std::uint32_t>(pair >> 32));
  }
  if (end >= sizeof(std::uint32_t)) {
    std::uint32_t block;
    std::memcpy(&block, b + end - sizeof block, sizeof block);
    h = Mix(h, __builtin_bswap32(block));
    end -= sizeof(std::uint32_t);
  }
  switch (end) {
    case 3:
      h ^= static_cast<std::uint32_t>(b[0]) << 16 | static_cast<std::uint32_t>(b[1]) << 8 | b[2];
      h *= kNameHashMultiplier;
      break;
    case 2:
      h ^= static_cast<std::uint32_t>(b[0]) << 8 | b[1];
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
