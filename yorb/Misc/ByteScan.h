#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Yorb::Misc {

// FirstStopOfComparison for 16 bytes or more, with the widest vectors the
// processor has.
std::size_t FirstStopOfLongComparison(const char* a, const char* b, std::size_t n);

namespace ByteScanDetail {

constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// The high bit of every byte that stops a comparison: where x and y differ
// or where x holds a NUL. Both tests are exact (adding 0x7F to the low seven
// bits of a byte carries into its own high bit only), so the lowest set bit
// marks the first stop.
inline std::uint64_t StopBits(std::uint64_t x, std::uint64_t y) {
  const std::uint64_t diff = x ^ y;
  const std::uint64_t differing = (((diff & kLow7) + kLow7) | diff) & kHigh;
  const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHigh;
  return differing | zero;
}

inline std::uint64_t Load64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

}  // namespace ByteScanDetail

// Index of the first byte where the two texts differ or where both hold a NUL
// (the first byte that ends a comparison of NUL-terminated texts); n when
// neither happens within n bytes. Reads no byte at or past n. Short texts,
// most keys and names, are compared here, in the caller, a byte or a word at
// a time.
inline std::size_t FirstStopOfComparison(const char* a, const char* b, std::size_t n) {
  using namespace ByteScanDetail;
  if (n >= 16) return FirstStopOfLongComparison(a, b, n);
  if (n < 8) {
    std::size_t i = 0;
    while (i < n && a[i] == b[i] && a[i] != 0) ++i;
    return i;
  }
  // Two words, the second overlapping the first: the first eight bytes
  // passed, so stops found again among them cannot come first.
  const std::uint64_t first = StopBits(Load64(a), Load64(b));
  if (first != 0) return static_cast<std::size_t>(__builtin_ctzll(first)) >> 3;
  const std::uint64_t last = StopBits(Load64(a + n - 8), Load64(b + n - 8));
  return last != 0 ? n - 8 + (static_cast<std::size_t>(__builtin_ctzll(last)) >> 3) : n;
}

// The first occurrence of the m bytes of `needle` in the n bytes at `text`,
// or null; an empty needle is found at `text`. Same result as memmem.
const char* FindBytes(const char* text, std::size_t n, const char* needle, std::size_t m);

// The last occurrence of the m bytes of `needle` that begins at or before
// `text + lastStart` and lies within the n bytes at `text`, or null; an empty
// needle is found at `text + lastStart` (clamped to n).
const char* FindLastBytes(const char* text, std::size_t n, std::size_t lastStart, const char* needle,
                          std::size_t m);

// Counts characters from `p`, which must start a character, over stretches of
// well-formed text (every lead byte 0xC0-0xF7 followed by exactly the
// continuation bytes its length asks for, no stray continuation bytes, no
// bytes 0xF8-0xFF), where a walk by lead-byte lengths and a count of the
// bytes that are not continuation bytes agree. Adds the characters passed to
// `count` and answers where it stopped: a character start at or before
// `limit`, possibly `p` itself. The caller walks the rest one character at a
// time.
const char* SkipWellFormedCharacters(const char* p, const char* limit, int& count);

}  // namespace Yorb::Misc
