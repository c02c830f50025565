#include "yorb/Crypt/Adler32Blocks.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace Yorb::Crypt {

std::uint32_t Adler32Blocks::Zlib(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length) {
  // adler32_z takes the whole length; zlib's own size type is as wide as size_t.
  return static_cast<std::uint32_t>(::adler32_z(adler, bytes, static_cast<z_size_t>(length)));
}

#if defined(__x86_64__)

namespace {

// Both sums are kept modulo the largest prime below 2^16. Reducing is the
// costly part, so it waits as long as the 32-bit sums cannot overflow: after
// at most kAdlerDeferredBytes bytes, as zlib reasons (255 n (n + 1) / 2 +
// (n + 1) (kAdlerModulus - 1) stays below 2^32 for n up to 5552).
constexpr std::uint32_t kAdlerModulus = 65521;
constexpr std::size_t kAdlerDeferredBytes = 5552;

// Adds `length` bytes one at a time to the two sums, then reduces them. Only
// used for fewer bytes than a vector step, so the sums cannot overflow.
inline std::uint32_t AdlerAddTail(std::uint32_t sum1, std::uint32_t sum2, const std::uint8_t* bytes,
                                  std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    sum1 += bytes[i];
    sum2 += sum1;
  }
  return (sum1 % kAdlerModulus) | ((sum2 % kAdlerModulus) << 16);
}

// Each step of `kAdlerStep` bytes: the byte sum grows by the bytes' sum, and the
// sum of sums by kAdlerStep times the byte sum before the step plus the bytes
// weighted kAdlerStep, kAdlerStep - 1, ..., 1. The "before" sums are gathered in a
// vector of their own and multiplied by kAdlerStep once per reduction.
#define CORVANE_SSSE3_TARGET __attribute__((target("ssse3")))
#define CORVANE_AVX2_TARGET __attribute__((target("avx2")))

CORVANE_SSSE3_TARGET inline std::uint32_t AdlerSum128(__m128i lanes) {
  lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(lanes));
}

CORVANE_SSSE3_TARGET std::uint32_t Ssse3Blocks(std::uint32_t adler, const std::uint8_t* bytes,
                                               std::size_t length) {
  constexpr std::size_t kAdlerStep = 32;
  constexpr std::size_t kAdlerStepsPerReduction = kAdlerDeferredBytes / kAdlerStep;
  std::uint32_t sum1 = adler & 0xFFFF;
  std::uint32_t sum2 = adler >> 16;
  const __m128i weightsHigh = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  std::size_t steps = length / kAdlerStep;
  while (steps > 0) {
    const std::size_t run = steps < kAdlerStepsPerReduction ? steps : kAdlerStepsPerReduction;
    steps -= run;
    __m128i before = _mm_cvtsi32_si128(static_cast<int>(sum1 * run));
    __m128i byteSums = zero;
    __m128i weighted = _mm_cvtsi32_si128(static_cast<int>(sum2));
    for (std::size_t i = 0; i < run; ++i, bytes += kAdlerStep) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
      before = _mm_add_epi32(before, byteSums);
      byteSums = _mm_add_epi32(byteSums, _mm_sad_epu8(first, zero));
      byteSums = _mm_add_epi32(byteSums, _mm_sad_epu8(second, zero));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(first, weightsHigh), ones));
      weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(second, weightsLow), ones));
    }
    weighted = _mm_add_epi32(weighted, _mm_slli_epi32(before, 5));
    sum1 = (sum1 + AdlerSum128(byteSums)) % kAdlerModulus;
    sum2 = AdlerSum128(weighted) % kAdlerModulus;
  }
  return AdlerAddTail(sum1, sum2, bytes, length % kAdlerStep);
}

CORVANE_AVX2_TARGET inline std::uint32_t AdlerSum256(__m256i lanes) {
  __m128i half = _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
}

CORVANE_AVX2_TARGET std::uint32_t Avx2Blocks(std::uint32_t adler, const std::uint8_t* bytes,
                                             std::size_t length) {
  constexpr std::size_t kAdlerStep = 64;
  constexpr std::size_t kAdlerStepsPerReduction = kAdlerDeferredBytes / kAdlerStep;
  std::uint32_t sum1 = adler & 0xFFFF;
  std::uint32_t sum2 = adler >> 16;
  // Weights up to 64 keep each pair of products below the 16-bit limit of
  // the multiply-add (255 * 64 + 255 * 63 = 32385).
  const __m256i weightsHigh =
      _mm256_setr_epi8(64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43,
                       42, 41, 40, 39, 38, 37, 36, 35, 34, 33);
  const __m256i weightsLow = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                              16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  std::size_t steps = length / kAdlerStep;
  while (steps > 0) {
    const std::size_t run = steps < kAdlerStepsPerReduction ? steps : kAdlerStepsPerReduction;
    steps -= run;
    __m256i before = _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(sum1 * run)));
    __m256i byteSums = zero;
    __m256i weighted = _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(sum2)));
    for (std::size_t i = 0; i < run; ++i, bytes += kAdlerStep) {
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
      const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
      before = _mm256_add_epi32(before, byteSums);
      byteSums = _mm256_add_epi32(byteSums, _mm256_sad_epu8(first, zero));
      byteSums = _mm256_add_epi32(byteSums, _mm256_sad_epu8(second, zero));
      weighted =
          _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(first, weightsHigh), ones));
      weighted =
          _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(second, weightsLow), ones));
    }
    weighted = _mm256_add_epi32(weighted, _mm256_slli_epi32(before, 6));
    sum1 = (sum1 + AdlerSum256(byteSums)) % kAdlerModulus;
    sum2 = AdlerSum256(weighted) % kAdlerModulus;
  }
  return AdlerAddTail(sum1, sum2, bytes, length % kAdlerStep);
}

#undef CORVANE_AVX2_TARGET
#undef CORVANE_SSSE3_TARGET

// cpuid leaf 1 reports SSSE3 in ECX; leaf 7 reports AVX2 in EBX, which the
// system must also save (OSXSAVE and the YMM state in XCR0).
constexpr unsigned kAdlerCpuidLeaf = 1;
constexpr unsigned kAdlerCpuidExtendedLeaf = 7;
constexpr unsigned kAdlerSsse3Bit = 1u << 9;
constexpr unsigned kAdlerOsxsaveBit = 1u << 27;
constexpr unsigned kAdlerAvx2Bit = 1u << 5;
constexpr unsigned kAdlerYmmState = 0x6;

}  // namespace

std::uint32_t Adler32Blocks::Ssse3(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length) {
  // zlib's answer for null bytes (1) holds here too.
  if (bytes == nullptr) return Zlib(adler, bytes, length);
  return Ssse3Blocks(adler, bytes, length);
}

std::uint32_t Adler32Blocks::Avx2(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return Zlib(adler, bytes, length);
  return Avx2Blocks(adler, bytes, length);
}

bool Adler32Blocks::HasSsse3() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(kAdlerCpuidLeaf, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & kAdlerSsse3Bit) != 0;
  }();
  return has;
}

bool Adler32Blocks::HasAvx2() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(kAdlerCpuidLeaf, &eax, &ebx, &ecx, &edx) == 0) return false;
    if ((ecx & kAdlerOsxsaveBit) == 0) return false;
    unsigned xcrLow = 0, xcrHigh = 0;
    __asm__("xgetbv" : "=a"(xcrLow), "=d"(xcrHigh) : "c"(0));
    if ((xcrLow & kAdlerYmmState) != kAdlerYmmState) return false;
    if (__get_cpuid_count(kAdlerCpuidExtendedLeaf, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & kAdlerAvx2Bit) != 0;
  }();
  return has;
}

#else

std::uint32_t Adler32Blocks::Ssse3(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length) {
  // Not reached: HasSsse3() is false here.
  return Zlib(adler, bytes, length);
}

std::uint32_t Adler32Blocks::Avx2(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length) {
  // Not reached: HasAvx2() is false here.
  return Zlib(adler, bytes, length);
}

bool Adler32Blocks::HasSsse3() {
  return false;
}

bool Adler32Blocks::HasAvx2() {
  return false;
}

#endif

Adler32Blocks::Function Adler32Blocks::Best() {
  static const Function best = HasAvx2() ? &Avx2 : HasSsse3() ? &Ssse3 : &Zlib;
  return best;
}

}  // namespace Yorb::Crypt
