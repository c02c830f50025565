#include "yorb/Misc/ByteScan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Yorb::Misc {

namespace {

std::size_t ScanBytes(const char* a, const char* b, std::size_t i, std::size_t n) {
  while (i < n && a[i] == b[i] && a[i] != 0) ++i;
  return i;
}

#if defined(__x86_64__)

// A byte position passes when a == b and a != 0: the unsigned minimum of a and
// the equality mask (0xFF where equal, 0 elsewhere) is then non-zero, so one
// comparison with zero flags both stops at once.
inline __m128i Passing16(const char* a, const char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return _mm_min_epu8(x, _mm_cmpeq_epi8(x, y));
}

inline unsigned StopMask16(__m128i passing) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(passing, _mm_setzero_si128())));
}

std::size_t FirstStopSse2(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i p0 = Passing16(a + i, b + i);
    const __m128i p1 = Passing16(a + i + 16, b + i + 16);
    const __m128i p2 = Passing16(a + i + 32, b + i + 32);
    const __m128i p3 = Passing16(a + i + 48, b + i + 48);
    const __m128i all = _mm_min_epu8(_mm_min_epu8(p0, p1), _mm_min_epu8(p2, p3));
    if (StopMask16(all) != 0) break;
  }
  for (; i + 16 <= n; i += 16) {
    const unsigned mask = StopMask16(Passing16(a + i, b + i));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return ScanBytes(a, b, i, n);
}

__attribute__((target("avx2"))) inline __m256i Passing32(const char* a, const char* b) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  return _mm256_min_epu8(x, _mm256_cmpeq_epi8(x, y));
}

__attribute__((target("avx2"))) inline unsigned StopMask32(__m256i passing) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(passing, _mm256_setzero_si256())));
}

__attribute__((target("avx2"))) std::size_t FirstStopAvx2(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const __m256i p0 = Passing32(a + i, b + i);
    const __m256i p1 = Passing32(a + i + 32, b + i + 32);
    const __m256i p2 = Passing32(a + i + 64, b + i + 64);
    const __m256i p3 = Passing32(a + i + 96, b + i + 96);
    const __m256i all = _mm256_min_epu8(_mm256_min_epu8(p0, p1), _mm256_min_epu8(p2, p3));
    if (StopMask32(all) != 0) break;
  }
  for (; i + 32 <= n; i += 32) {
    const unsigned mask = StopMask32(Passing32(a + i, b + i));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (n >= 32 && i < n) {
    // The last window overlaps bytes already known to pass, which cannot stop it.
    const unsigned mask = StopMask32(Passing32(a + n - 32, b + n - 32));
    return mask != 0 ? n - 32 + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
  return ScanBytes(a, b, i, n);
}

// 64 bytes at a time: the passing bytes are the bytes of a kept where a equals
// b; a zero among them is a stop.
__attribute__((target("avx512bw"))) inline __m512i Passing64(const char* a, const char* b) {
  const __m512i x = _mm512_loadu_si512(a);
  return _mm512_maskz_mov_epi8(_mm512_cmpeq_epi8_mask(x, _mm512_loadu_si512(b)), x);
}

__attribute__((target("avx512bw"))) std::size_t FirstStopAvx512(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 256 <= n; i += 256) {
    const __m512i all = _mm512_min_epu8(
        _mm512_min_epu8(Passing64(a + i, b + i), Passing64(a + i + 64, b + i + 64)),
        _mm512_min_epu8(Passing64(a + i + 128, b + i + 128), Passing64(a + i + 192, b + i + 192)));
    if (_mm512_testn_epi8_mask(all, all) != 0) break;
  }
  for (; i < n; i += 64) {
    // Masked loads leave the bytes at and past n alone (and cannot fault on them).
    const __mmask64 valid = n - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - i)) - 1;
    const __m512i x = _mm512_maskz_loadu_epi8(valid, a + i);
    const __m512i y = _mm512_maskz_loadu_epi8(valid, b + i);
    const __mmask64 stop = (_mm512_cmpneq_epi8_mask(x, y) | _mm512_testn_epi8_mask(x, x)) & valid;
    if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctzll(stop));
  }
  return n;
}

// Bit i set when byte i of the 32 at x is above `bound` as a signed char:
// with bound 0xBF that is 0x00-0x7F and 0xC0-0xFF, with 0xDF 0x00-0x7F and
// 0xE0-0xFF, and so on.
__attribute__((target("avx2"))) inline std::uint32_t Above(__m256i x, char bound) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(x, _mm256_set1_epi8(bound))));
}

__attribute__((target("avx2"))) const char* SkipWellFormedAvx2(const char* p, const char* limit, int& count) {
  constexpr std::ptrdiff_t kBlock = 32;
  constexpr std::ptrdiff_t kLongestCarry = 3;  // a 4-byte character started at the last byte
  // Blocks are taken at fixed steps, so that the loads do not wait for the
  // previous block's result; a character that runs over the end of a block
  // carries its expected continuation bytes into the next one as a mask.
  std::uint64_t carriedIn = 0;
  while (limit - p >= kBlock + kLongestCarry) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
    if ((high | carriedIn) == 0) {
      p += kBlock;
      count += kBlock;
      continue;
    }
    const std::uint32_t fromC0 = high & Above(x, '\xBF');
    const std::uint32_t fromE0 = high & Above(x, '\xDF');
    const std::uint32_t fromF0 = high & Above(x, '\xEF');
    const std::uint32_t fromF8 = high & Above(x, '\xF7');
    if (fromF8 != 0) break;
    const std::uint32_t continuation = high & ~fromC0;
    const std::uint64_t lead2 = fromC0 & ~fromE0;
    const std::uint64_t lead3 = fromE0 & ~fromF0;
    const std::uint64_t lead4 = fromF0;
    const std::uint64_t expected =
        carriedIn | (lead2 << 1) | (lead3 << 1) | (lead3 << 2) | (lead4 << 1) | (lead4 << 2) | (lead4 << 3);
    if (static_cast<std::uint32_t>(expected) != continuation) break;
    count += std::popcount(~continuation);
    carriedIn = expected >> kBlock;
    p += kBlock;
  }
  // The walk by lead-byte lengths steps over a carried character's remaining
  // bytes whatever they hold (that character is already counted), so the
  // next character starts right after them.
  return p + std::popcount(carriedIn);
}

// Candidates are the positions where both the first and the last byte of
// the needle fit, 32 positions at a time; only those are compared in full.
// That skips text in which the first byte alone is common.
__attribute__((target("avx2"))) const char* FindBytesAvx2(const char* text, std::size_t n, const char* needle,
                                                          std::size_t m) {
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i last = _mm256_set1_epi8(needle[m - 1]);
  std::size_t i = 0;
  for (; i + m - 1 + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + m - 1));
    auto candidates = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
    while (candidates != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (std::memcmp(text + at + 1, needle + 1, m - 2) == 0) return text + at;
      candidates &= candidates - 1;
    }
  }
  return static_cast<const char*>(memmem(text + i, n - i, needle, m));
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}

#endif

}  // namespace

std::size_t FirstStopOfLongComparison(const char* a, const char* b, std::size_t n) {
#if defined(__x86_64__)
  if (HasAvx512()) return FirstStopAvx512(a, b, n);
  return HasAvx2() ? FirstStopAvx2(a, b, n) : FirstStopSse2(a, b, n);
#else
  return ScanBytes(a, b, 0, n);
#endif
}

const char* FindBytes(const char* text, std::size_t n, const char* needle, std::size_t m) {
  if (m == 0) return text;
  if (m > n) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(text, needle[0], n));
#if defined(__x86_64__)
  if (HasAvx2()) return FindBytesAvx2(text, n, needle, m);
#endif
  return static_cast<const char*>(memmem(text, n, needle, m));
}

const char* FindLastBytes(const char* text, std::size_t n, std::size_t lastStart, const char* needle,
                          std::size_t m) {
  if (m == 0) return text + (lastStart < n ? lastStart : n);
  if (m > n) return nullptr;
  if (lastStart > n - m) lastStart = n - m;
  // Candidates are the bytes equal to the needle's first byte, found from the
  // back with memrchr; only those are compared in full.
  std::size_t span = lastStart + 1;
  while (span > 0) {
    const auto* candidate = static_cast<const char*>(memrchr(text, needle[0], span));
    if (candidate == nullptr) return nullptr;
    if (m == 1 || std::memcmp(candidate + 1, needle + 1, m - 1) == 0) return candidate;
    span = static_cast<std::size_t>(candidate - text);
  }
  return nullptr;
}

const char* SkipWellFormedCharacters(const char* p, const char* limit, int& count) {
#if defined(__x86_64__)
  if (HasAvx2()) return SkipWellFormedAvx2(p, limit, count);
#endif
  (void)limit;
  (void)count;
  return p;
}

}  // namespace Yorb::Misc
