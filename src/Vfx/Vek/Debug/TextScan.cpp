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

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
