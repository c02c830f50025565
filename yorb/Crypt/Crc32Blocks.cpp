#include "yorb/Crypt/Crc32Blocks.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace Yorb::Crypt {

std::uint32_t Crc32Blocks::Zlib(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length) {
  // crc32_z takes the whole length; zlib's own size type is as wide as size_t.
  return static_cast<std::uint32_t>(::crc32_z(crc, bytes, static_cast<z_size_t>(length)));
}

#if defined(__x86_64__)

namespace {

// The CRC is a remainder of polynomials over GF(2), bits reflected. Folding
// keeps four 128-bit lanes of running remainder: each step multiplies each
// 64-bit half of a lane by a power of x modulo the polynomial P that carries it
// 512 bits forward, and adds the next 64 bytes. At the end the lanes fold into
// one (powers for 128 bits), 128 bits fold to 64 and then to 32 plus 64, and a
// Barrett reduction leaves the remainder. The constants are those powers
// reduced modulo P, reflected (from Intel's paper on CRC with PCLMULQDQ).
constexpr std::uint64_t kFold512ForLow = 0x154442BD4;   // x^(4*128+32) mod P
constexpr std::uint64_t kFold512ForHigh = 0x1C6E41596;  // x^(4*128-32) mod P
constexpr std::uint64_t kFold128ForLow = 0x1751997D0;   // x^(128+32) mod P
constexpr std::uint64_t kFold128ForHigh = 0x0CCAA009E;  // x^(128-32) mod P
constexpr std::uint64_t kFold64 = 0x163CD6124;          // x^64 mod P
constexpr std::uint64_t kPolynomial = 0x1DB710641;      // P
constexpr std::uint64_t kBarrett = 0x1F7011641;         // x^64 / P
constexpr std::size_t kStep = 64;
constexpr std::size_t kLane = 16;

#define CORVANE_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

// A lane of two 64-bit constants, `low` in the low half.
CORVANE_CLMUL_TARGET inline __m128i Pair(std::uint64_t high, std::uint64_t low) {
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

CORVANE_CLMUL_TARGET inline __m128i Load(const std::uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// lane * (high, low) folded forward, plus next.
CORVANE_CLMUL_TARGET inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The inverted CRC of `length` bytes (at least 64, a multiple of 16) continued
// from the inverted CRC `state`.
CORVANE_CLMUL_TARGET std::uint32_t FoldBytes(std::uint32_t state, const std::uint8_t* bytes,
                                             std::size_t length) {
  __m128i x1 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(state)));
  __m128i x2 = Load(bytes + 16);
  __m128i x3 = Load(bytes + 32);
  __m128i x4 = Load(bytes + 48);
  bytes += kStep;
  length -= kStep;
  const __m128i fold512 = Pair(kFold512ForHigh, kFold512ForLow);
  for (; length >= kStep; bytes += kStep, length -= kStep) {
    x1 = Fold(x1, fold512, Load(bytes));
    x2 = Fold(x2, fold512, Load(bytes + 16));
    x3 = Fold(x3, fold512, Load(bytes + 32));
    x4 = Fold(x4, fold512, Load(bytes + 48));
  }
  const __m128i fold128 = Pair(kFold128ForHigh, kFold128ForLow);
  x1 = Fold(x1, fold128, x2);
  x1 = Fold(x1, fold128, x3);
  x1 = Fold(x1, fold128, x4);
  for (; length >= kLane; bytes += kLane, length -= kLane) x1 = Fold(x1, fold128, Load(bytes));

  // 128 bits to 64: the low half carried onto the high half.
  const __m128i mask32 = _mm_setr_epi32(-1, 0, -1, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold128, 0x10));
  // 64 bits to 32 plus 64.
  const __m128i fold64 = Pair(0, kFold64);
  const __m128i upper = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), fold64, 0x00), upper);
  // Barrett reduction to the 32-bit remainder.
  const __m128i barrett = Pair(kBarrett, kPolynomial);
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), barrett, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, mask32), barrett, 0x00);
  x1 = _mm_xor_si128(x1, quotient);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

#undef CORVANE_CLMUL_TARGET

// cpuid leaf 1 reports PCLMULQDQ and SSE4.1 in ECX.
constexpr unsigned kCpuidFeatures = 1;
constexpr unsigned kPclmulBit = 1u << 1;
constexpr unsigned kSse41Bit = 1u << 19;

}  // namespace

std::uint32_t Crc32Blocks::CarrylessMultiply(std::uint32_t crc, const std::uint8_t* bytes,
                                             std::size_t length) {
  // zlib's answer for no bytes (0) holds here too.
  if (length < kFoldMinimum || bytes == nullptr) return Zlib(crc, bytes, length);
  const std::size_t folded = length & ~(kLane - 1);
  crc = ~FoldBytes(~crc, bytes, folded);
  return Zlib(crc, bytes + folded, length - folded);
}

bool Crc32Blocks::HasCarrylessMultiply() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(kCpuidFeatures, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & kPclmulBit) != 0 && (ecx & kSse41Bit) != 0;
  }();
  return has;
}

#else

std::uint32_t Crc32Blocks::CarrylessMultiply(std::uint32_t crc, const std::uint8_t* bytes,
                                             std::size_t length) {
  // Not reached: HasCarrylessMultiply() is false here.
  return Zlib(crc, bytes, length);
}

bool Crc32Blocks::HasCarrylessMultiply() {
  return false;
}

#endif

Crc32Blocks::Function Crc32Blocks::Best() {
  static const Function best = HasCarrylessMultiply() ? &CarrylessMultiply : &Zlib;
  return best;
}

}  // namespace Yorb::Crypt
