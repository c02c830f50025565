#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// Byte searches over short stretches of a text, sixteen bytes at a time.
// They stand in for the library searches where the stretches are a few dozen
// bytes long and a call per search costs more than the search itself.

// First occurrence of needle starting in [from, to - size) that ends by `to`;
// null when there is none or the needle is empty. Bytes up to `limit` (at or
// after `to`) may be read.
const char* FindFirst(const char* from, const char* to, const char* limit, std::string_view needle);

// Last occurrence of needle inside [from, to); null when there is none or the
// needle is empty. Reads only [from, to).
const char* FindLast(const char* from, const char* to, std::string_view needle);

// The first double quote in [from, to), or null; `broken` tells whether a
// carriage return or line feed comes before it (or anywhere, without one).
const char* FindQuote(const char* from, const char* to, bool& broken);

// Copies `count` bytes with backslashes turned into slashes. Up to fifteen
// bytes past dst + count may be written and bytes up to `limit` (at or after
// src + count) read.
void CopyWithSlashes(char* dst, const char* src, std::size_t count, const char* limit);

// Where the bytes of a 64-byte window are of interest to a package line: bit
// i stands for byte i.
struct WindowBits {
  std::uint64_t quotes;  // '"'
  std::uint64_t breaks;  // '\r', '\n'
  std::uint64_t hashes;  // '#'
  std::uint64_t dots;    // '.'
  std::uint64_t stars;   // '*'
  std::uint64_t first;   // a needle's first byte (a slash also as a backslash)
  std::uint64_t last;    // its last byte, likewise
};
inline constexpr std::size_t kWindowBytes = 64;

// Sixteen bytes at p, and the top bits of sixteen byte compares.
inline __m128i LoadLane(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline std::uint32_t LaneMask(__m128i bytes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}
inline constexpr std::size_t kScanLane = 16;

// The searches below are inline: a package line takes each once or twice,
// and the calls with the window's bits handed back through memory cost
// about as much as the searches.

// CopyWithSlashes writing nothing past dst + count.
inline void CopyWithSlashesExact(char* dst, const char* src, std::size_t count) {
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i slash = _mm_set1_epi8('/');
  const auto convert = [&](std::size_t at) {
    const __m128i bytes = LoadLane(src + at);
    const __m128i hit = _mm_cmpeq_epi8(bytes, backslash);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                     _mm_or_si128(_mm_andnot_si128(hit, bytes), _mm_and_si128(hit, slash)));
  };
  if (count < kScanLane) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] == '\\' ? '/' : src[i];
    return;
  }
  std::size_t i = 0;
  for (; i + kScanLane <= count; i += kScanLane) convert(i);
  // The last sixteen again, overlapping what is done: the same bytes result.
  if (i < count) convert(count - kScanLane);
}

// Whether the `size` (at most 16) bytes at p, backslashes read as slashes,
// are the first `size` of needle16. Sixteen bytes at p and at needle16 are
// read.
inline bool MatchesWithSlashes(const char* p, const char* needle16, std::size_t size) {
  const __m128i bytes = LoadLane(p);
  const __m128i hit = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  const __m128i text = _mm_or_si128(_mm_andnot_si128(hit, bytes), _mm_and_si128(hit, _mm_set1_epi8('/')));
  const std::uint32_t same = LaneMask(_mm_cmpeq_epi8(text, LoadLane(needle16)));
  const std::uint32_t wanted = size >= kScanLane ? 0xFFFFu : (1u << size) - 1u;
  return (same & wanted) == wanted;
}

// The bits of the 64 bytes at p, all of which must be readable.
inline WindowBits ScanWindow(const char* p, char first, char last) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i hash = _mm_set1_epi8('#');
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i star = _mm_set1_epi8('*');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i firstByte = _mm_set1_epi8(first);
  const __m128i lastByte = _mm_set1_epi8(last);
  // A slash in the needle also matches a backslash of the text.
  const __m128i firstAlso = first == '/' ? backslash : firstByte;
  const __m128i lastAlso = last == '/' ? backslash : lastByte;
  const bool sameEnds = first == last;
  WindowBits bits{};
  for (std::size_t lane = 0; lane < kWindowBytes / kScanLane; ++lane) {
    const __m128i bytes = LoadLane(p + lane * kScanLane);
    const unsigned shift = static_cast<unsigned>(lane * kScanLane);
    const auto bitsOf = [&](__m128i matches) {
      return static_cast<std::uint64_t>(LaneMask(matches)) << shift;
    };
    bits.quotes |= bitsOf(_mm_cmpeq_epi8(bytes, quote));
    bits.breaks |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    bits.hashes |= bitsOf(_mm_cmpeq_epi8(bytes, hash));
    bits.dots |= bitsOf(_mm_cmpeq_epi8(bytes, dot));
    bits.stars |= bitsOf(_mm_cmpeq_epi8(bytes, star));
    bits.first |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, firstByte), _mm_cmpeq_epi8(bytes, firstAlso)));
    if (!sameEnds)
      bits.last |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, lastByte), _mm_cmpeq_epi8(bytes, lastAlso)));
  }
  if (sameEnds) bits.last = bits.first;
  return bits;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
