#include "yorb/Misc/ByteScan.h"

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

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

std::size_t FirstStopOfComparison(const char* a, const char* b, std::size_t n) {
  // Short texts (most keys and names) are not worth the set-up of the wide scans.
  if (n < 16) return ScanBytes(a, b, 0, n);
#if defined(__x86_64__)
  return HasAvx2() ? FirstStopAvx2(a, b, n) : FirstStopSse2(a, b, n);
#else
  return ScanBytes(a, b, 0, n);
#endif
}

}  // namespace Yorb::Misc
