#pragma once

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Common {

// The 16-byte resource id of the effects engine: a text of up to 16
// characters, zero-filled, handled as four 32-bit words.
struct alignas(16) ResourceId {
  std::uint32_t words[4];

  // The id of a text; characters past the sixteenth are not kept.
  static ResourceId FromText(const char* text) {
    ResourceId id{};
    const std::size_t length = text != nullptr ? ::strnlen(text, sizeof(id.words)) : 0;
    std::memcpy(id.words, text, length);
    return id;
  }
  friend bool operator==(const ResourceId& a, const ResourceId& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
           a.words[3] == b.words[3];
  }
};

// The words are stored big-endian: each is read with its bytes reversed. An
// id orders by the 64-bit number (word 1, word 0), then by (word 3, word 2),
// both unsigned. Negative, 0 or positive as a orders before, with or after b.
inline std::uint64_t ResourceIdHalf(const ResourceId& id, int half) {
  return (static_cast<std::uint64_t>(__builtin_bswap32(id.words[2 * half + 1])) << 32) |
         __builtin_bswap32(id.words[2 * half]);
}
inline int CompareResourceIds(const ResourceId& a, const ResourceId& b) {
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t x = ResourceIdHalf(a, half), y = ResourceIdHalf(b, half);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common
