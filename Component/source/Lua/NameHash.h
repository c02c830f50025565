#pragma once

#include <cstdint>
#include <cstring>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

inline constexpr std::uint32_t kNameHashMultiplier = 0x5bd1e995u;
inline constexpr int kNameHashShift = 24;

namespace NameHashSteps {

// The block whose last byte is the least significant: a big-endian read.
inline std::uint32_t Block(const std::uint8_t* at) {
  std::uint32_t k;
  std::memcpy(&k, at, sizeof k);
  return __builtin_bswap32(k);
}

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
// Inline: every look-up of a name by its text hashes it first. Names are
// short: the last eight blocks are straight code entered at the block count,
// and the one to three bytes before the first block are read as one word
// when a block follows them.
inline std::uint32_t NameHash(const void* bytes, std::uint32_t length, std::uint32_t seed) {
  using NameHashSteps::Block;
  using NameHashSteps::Mix;
  constexpr std::uint32_t kBlock = 4;
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  const std::uint32_t head = length % kBlock;
  // The blocks lie in [first, first + 4 * blocks), taken from the end.
  const std::uint8_t* const first = b + head;
  std::uint32_t blocks = length / kBlock;
  std::uint32_t h = seed ^ length;
  for (; blocks > 8; --blocks) h = Mix(h, Block(first + (blocks - 1) * kBlock));
  switch (blocks) {
    case 8:
      h = Mix(h, Block(first + 7 * kBlock));
      [[fallthrough]];
    case 7:
      h = Mix(h, Block(first + 6 * kBlock));
      [[fallthrough]];
    case 6:
      h = Mix(h, Block(first + 5 * kBlock));
      [[fallthrough]];
    case 5:
      h = Mix(h, Block(first + 4 * kBlock));
      [[fallthrough]];
    case 4:
      h = Mix(h, Block(first + 3 * kBlock));
      [[fallthrough]];
    case 3:
      h = Mix(h, Block(first + 2 * kBlock));
      [[fallthrough]];
    case 2:
      h = Mix(h, Block(first + kBlock));
      [[fallthrough]];
    case 1:
      h = Mix(h, Block(first));
      break;
    default:
      break;
  }
  if (head != 0) {
    // The head's bytes big-endian: b[0] the most significant.
    std::uint32_t tail;
    if (length >= kBlock) {
      tail = Block(b) >> (8 * (kBlock - head));
    } else {
      tail = (static_cast<std::uint32_t>(b[0]) << 16 | static_cast<std::uint32_t>(b[head / 2]) << 8 |
              b[head - 1]) >>
             (8 * (3 - head));
    }
    h = (h ^ tail) * kNameHashMultiplier;
  }
  h ^= h >> 13;
  h *= kNameHashMultiplier;
  h ^= h >> 15;
  return h;
}

// The hash of the string's bytes without the terminator, seed 0.
std::uint32_t NameHash(const Yorb::Misc::Utf8String& text);

}  // namespace Component::Lua::GameEngine
