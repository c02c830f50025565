#include "src/Vfx/Vek/Debug/TextScan.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

constexpr std::size_t kLane = 16;

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

std::uint32_t Mask(__m128i bytes) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// Whether the needle's middle (all but its first and last byte) is at p + 1.
bool MiddleMatches(const char* p, std::string_view needle) {
  return needle.size() <= 2 || std::memcmp(p + 1, needle.data() + 1, needle.size() - 2) == 0;
}

}  // namespace

const char* FindFirst(const char* from, const char* to, const char* limit, std::string_view needle) {
  const std::size_t size = needle.size();
  if (size == 0 || to < from || static_cast<std::size_t>(to - from) < size) return nullptr;
  const char* const last = to - size;  // the last place an occurrence may start
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i final = _mm_set1_epi8(needle.back());
  const char* p = from;
  // Sixteen starts at a time, each tested on the needle's first and last byte.
  for (; p <= last && static_cast<std::size_t>(limit - p) >= size - 1 + kLane; p += kLane) {
    std::uint32_t starts =
        Mask(_mm_and_si128(_mm_cmpeq_epi8(Load(p), first), _mm_cmpeq_epi8(Load(p + size - 1), final)));
    const auto room = static_cast<std::size_t>(last - p) + 1;
    if (room < kLane) starts &= (1u << room) - 1u;
    for (; starts != 0; starts &= starts - 1u) {
      const char* at = p + __builtin_ctz(starts);
      if (MiddleMatches(at, needle)) return at;
    }
  }
  for (; p <= last; ++p) {
    if (*p == needle.front() && std::memcmp(p, needle.data(), size) == 0) return p;
  }
  return nullptr;
}

const char* FindLast(const char* from, const char* to, std::string_view needle) {
  const std::size_t size = needle.size();
  if (size == 0 || to < from || static_cast<std::size_t>(to - from) < size) return nullptr;
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i final = _mm_set1_epi8(needle.back());
  // Starts at or after `p` have been tested; sixteen at a time going down.
  const char* p = to - size + 1;
  while (static_cast<std::size_t>(p - from) >= kLane) {
    p -= kLane;
    std::uint32_t starts =
        Mask(_mm_and_si128(_mm_cmpeq_epi8(Load(p), first), _mm_cmpeq_epi8(Load(p + size - 1), final)));
    while (starts != 0) {
      const int bit = 31 - __builtin_clz(starts);
      if (MiddleMatches(p + bit, needle)) return p + bit;
      starts &= ~(1u << bit);
    }
  }
  for (std::size_t left = static_cast<std::size_t>(p - from); left-- > 0;) {
    const char* at = from + left;
    if (*at == needle.front() && std::memcmp(at, needle.data(), size) == 0) return at;
  }
  return nullptr;
}

const char* FindQuote(const char* from, const char* to, bool& broken) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  broken = false;
  const char* p = from;
  for (; to - p >= static_cast<std::ptrdiff_t>(kLane); p += kLane) {
    const __m128i bytes = Load(p);
    const std::uint32_t quotes = Mask(_mm_cmpeq_epi8(bytes, quote));
    const std::uint32_t breaks = Mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (quotes != 0) {
      const int at = __builtin_ctz(quotes);
      broken = broken || (breaks & ((1u << at) - 1u)) != 0;
      return p + at;
    }
    broken = broken || breaks != 0;
  }
  for (; p < to; ++p) {
    if (*p == '"') return p;
    broken = broken || *p == '\r' || *p == '\n';
  }
  return nullptr;
}

void CopyWithSlashes(char* dst, const char* src, std::size_t count, const char* limit) {
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i slash = _mm_set1_epi8('/');
  std::size_t i = 0;
  for (; i < count && static_cast<std::size_t>(limit - (src + i)) >= kLane; i += kLane) {
    const __m128i bytes = Load(src + i);
    const __m128i hit = _mm_cmpeq_epi8(bytes, backslash);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_or_si128(_mm_andnot_si128(hit, bytes), _mm_and_si128(hit, slash)));
  }
  for (; i < count; ++i) dst[i] = src[i] == '\\' ? '/' : src[i];
}

void CopyWithSlashesExact(char* dst, const char* src, std::size_t count) {
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i slash = _mm_set1_epi8('/');
  const auto convert = [&](std::size_t at) {
    const __m128i bytes = Load(src + at);
    const __m128i hit = _mm_cmpeq_epi8(bytes, backslash);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                     _mm_or_si128(_mm_andnot_si128(hit, bytes), _mm_and_si128(hit, slash)));
  };
  if (count < kLane) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] == '\\' ? '/' : src[i];
    return;
  }
  std::size_t i = 0;
  for (; i + kLane <= count; i += kLane) convert(i);
  // The last sixteen again, overlapping what is done: the same bytes result.
  if (i < count) convert(count - kLane);
}

bool MatchesWithSlashes(const char* p, const char* needle16, std::size_t size) {
  const __m128i bytes = Load(p);
  const __m128i hit = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  const __m128i text = _mm_or_si128(_mm_andnot_si128(hit, bytes), _mm_and_si128(hit, _mm_set1_epi8('/')));
  const std::uint32_t same = Mask(_mm_cmpeq_epi8(text, Load(needle16)));
  const std::uint32_t wanted = size >= kLane ? 0xFFFFu : (1u << size) - 1u;
  return (same & wanted) == wanted;
}

WindowBits ScanWindow(const char* p, char first, char last) {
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
  for (std::size_t lane = 0; lane < kWindowBytes / kLane; ++lane) {
    const __m128i bytes = Load(p + lane * kLane);
    const unsigned shift = static_cast<unsigned>(lane * kLane);
    const auto bitsOf = [&](__m128i matches) { return static_cast<std::uint64_t>(Mask(matches)) << shift; };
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
