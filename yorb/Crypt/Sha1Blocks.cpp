#include "yorb/Crypt/Sha1Blocks.h"

#include <openssl/sha.h>

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>

#include <utility>
#endif

namespace Yorb::Crypt {

namespace {

constexpr std::size_t kBlockSize = 64;

inline std::uint32_t Rotl(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return __builtin_bswap32(word);
}

}  // namespace

// The message schedule is kept as a rolling window of 16 words: word t lives
// in w[t % 16] and replaces word t - 16 once it has been used, so the whole
// schedule stays in registers and the first level of cache instead of an
// 80-word array.
#define SHA1_W(t) w[(t)&15]
#define SHA1_NEXT(t) (SHA1_W(t) = Rotl(SHA1_W((t) + 13) ^ SHA1_W((t) + 8) ^ SHA1_W((t) + 2) ^ SHA1_W(t), 1))

// One round for each of the four functions. The variables rotate through the
// macro arguments instead of being moved, which is what unrolling buys. The
// schedule word and the constant go into e first: they do not wait for the
// previous round, so only the rotation of a and the round function stay on
// the chain from round to round. The majority function is written as a sum of
// two terms with no bit in common, which the additions can take one at a time.
#define SHA1_R0(a, b, c, d, e, t)        \
  e += SHA1_W(t) + 0x5A827999u;          \
  e += (d ^ (b & (c ^ d))) + Rotl(a, 5); \
  b = Rotl(b, 30)
#define SHA1_R1(a, b, c, d, e, t)        \
  e += SHA1_NEXT(t) + 0x5A827999u;       \
  e += (d ^ (b & (c ^ d))) + Rotl(a, 5); \
  b = Rotl(b, 30)
#define SHA1_R2(a, b, c, d, e, t)  \
  e += SHA1_NEXT(t) + 0x6ED9EBA1u; \
  e += (b ^ c ^ d) + Rotl(a, 5);   \
  b = Rotl(b, 30)
#define SHA1_R3(a, b, c, d, e, t)  \
  e += SHA1_NEXT(t) + 0x8F1BBCDCu; \
  e += (c & d);                    \
  e += (b & (c ^ d)) + Rotl(a, 5); \
  b = Rotl(b, 30)
#define SHA1_R4(a, b, c, d, e, t)  \
  e += SHA1_NEXT(t) + 0xCA62C1D6u; \
  e += (b ^ c ^ d) + Rotl(a, 5);   \
  b = Rotl(b, 30)

// Five rounds leave the variables where they started.
#define SHA1_FIVE(R, t)      \
  R(a, b, c, d, e, (t));     \
  R(e, a, b, c, d, (t) + 1); \
  R(d, e, a, b, c, (t) + 2); \
  R(c, d, e, a, b, (t) + 3); \
  R(b, c, d, e, a, (t) + 4)

void Sha1Blocks::Portable(std::uint32_t hash[5], const std::uint8_t* block, std::size_t count) {
  std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
  for (; count > 0; --count, block += kBlockSize) {
    std::uint32_t w[16];
    for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
    const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
    SHA1_FIVE(SHA1_R0, 0);
    SHA1_FIVE(SHA1_R0, 5);
    SHA1_FIVE(SHA1_R0, 10);
    SHA1_R0(a, b, c, d, e, 15);
    SHA1_R1(e, a, b, c, d, 16);
    SHA1_R1(d, e, a, b, c, 17);
    SHA1_R1(c, d, e, a, b, 18);
    SHA1_R1(b, c, d, e, a, 19);
    SHA1_FIVE(SHA1_R2, 20);
    SHA1_FIVE(SHA1_R2, 25);
    SHA1_FIVE(SHA1_R2, 30);
    SHA1_FIVE(SHA1_R2, 35);
    SHA1_FIVE(SHA1_R3, 40);
    SHA1_FIVE(SHA1_R3, 45);
    SHA1_FIVE(SHA1_R3, 50);
    SHA1_FIVE(SHA1_R3, 55);
    SHA1_FIVE(SHA1_R4, 60);
    SHA1_FIVE(SHA1_R4, 65);
    SHA1_FIVE(SHA1_R4, 70);
    SHA1_FIVE(SHA1_R4, 75);
    a += a0;
    b += b0;
    c += c0;
    d += d0;
    e += e0;
  }
  hash[0] = a;
  hash[1] = b;
  hash[2] = c;
  hash[3] = d;
  hash[4] = e;
}

#undef SHA1_FIVE
#undef SHA1_R4
#undef SHA1_R3
#undef SHA1_R2
#undef SHA1_R1
#undef SHA1_R0
#undef SHA1_NEXT
#undef SHA1_W

#if defined(__x86_64__)

namespace {

#define CORVANE_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline

// Four rounds of group k (0-19) with the SHA extensions. `m` holds the four
// latest groups of schedule words, group k in m[k % 4]; `abcd` has a in its
// top lane; `previous` is abcd as it was before the last group, from which
// sha1nexte derives e.
template <int K>
CORVANE_SHA_TARGET void ShaGroup(__m128i& abcd, __m128i& previous, __m128i& e0, __m128i (&m)[4]) {
  if constexpr (K >= 4) {
    // W[t] = rotl1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]) for the four words of
    // group k, from groups k-4 .. k-1.
    m[K % 4] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(m[K % 4], m[(K + 1) % 4]), m[(K + 2) % 4]),
                                  m[(K + 3) % 4]);
  }
  __m128i e;
  if constexpr (K == 0) {
    e = _mm_add_epi32(e0, m[0]);
  } else {
    e = _mm_sha1nexte_epu32(previous, m[K % 4]);
  }
  previous = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, e, K / 5);
}

template <int... K>
CORVANE_SHA_TARGET void ShaGroups(__m128i& abcd, __m128i& previous, __m128i& e0, __m128i (&m)[4],
                                  std::integer_sequence<int, K...>) {
  (ShaGroup<K>(abcd, previous, e0, m), ...);
}

#undef CORVANE_SHA_TARGET

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1Blocks::ShaInstructions(std::uint32_t hash[5],
                                                                             const std::uint8_t* block,
                                                                             std::size_t count) {
  // Reverses the 16 bytes of a block quarter: big-endian words, word 0 in the
  // top lane, where the instructions expect it.
  const __m128i reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hash)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(hash[4]), 0, 0, 0);
  for (; count > 0; --count, block += kBlockSize) {
    const __m128i abcdSaved = abcd;
    const __m128i e0Saved = e0;
    __m128i m[4];
    for (int i = 0; i < 4; ++i) {
      m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), reverse);
    }
    __m128i previous = abcd;
    ShaGroups(abcd, previous, e0, m, std::make_integer_sequence<int, 20>{});
    // e after the last group is a of the group before, rotated; plus the saved e.
    e0 = _mm_sha1nexte_epu32(previous, e0Saved);
    abcd = _mm_add_epi32(abcd, abcdSaved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hash), _mm_shuffle_epi32(abcd, 0x1B));
  hash[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

namespace {
// cpuid leaf 1 reports SSSE3 and SSE4.1 in ECX; leaf 7 (sub-leaf 0) the SHA
// extensions in EBX.
constexpr unsigned kCpuidFeatures = 1;
constexpr unsigned kCpuidExtendedFeatures = 7;
constexpr unsigned kSsse3Bit = 1u << 9;
constexpr unsigned kSse41Bit = 1u << 19;
constexpr unsigned kShaBit = 1u << 29;
}  // namespace

bool Sha1Blocks::HasShaInstructions() {
  // Asked of cpuid directly: clang's __builtin_cpu_supports knows no "sha".
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(kCpuidFeatures, &eax, &ebx, &ecx, &edx) == 0) return false;
    const bool ssse3 = (ecx & kSsse3Bit) != 0;
    const bool sse41 = (ecx & kSse41Bit) != 0;
    if (__get_cpuid_count(kCpuidExtendedFeatures, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return ssse3 && sse41 && (ebx & kShaBit) != 0;
  }();
  return has;
}

#else

void Sha1Blocks::ShaInstructions(std::uint32_t hash[5], const std::uint8_t* block, std::size_t count) {
  // Not reached: HasShaInstructions() is false here.
  Portable(hash, block, count);
}

bool Sha1Blocks::HasShaInstructions() {
  return false;
}

#endif

// The running state is handed to OpenSSL's context and read back: with no
// bytes held in the context, its update compresses whole blocks in one call of
// the block function and touches nothing else. The low-level calls are
// deprecated in OpenSSL 3 but kept; its digest interface cannot start from a
// given state.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void Sha1Blocks::OpenSsl(std::uint32_t hash[5], const std::uint8_t* block, std::size_t count) {
  SHA_CTX context;
  SHA1_Init(&context);
  context.h0 = hash[0];
  context.h1 = hash[1];
  context.h2 = hash[2];
  context.h3 = hash[3];
  context.h4 = hash[4];
  SHA1_Update(&context, block, count * kBlockSize);
  hash[0] = context.h0;
  hash[1] = context.h1;
  hash[2] = context.h2;
  hash[3] = context.h3;
  hash[4] = context.h4;
}
#pragma GCC diagnostic pop

Sha1Blocks::Function Sha1Blocks::Best() {
  // OpenSSL's vector forms run SHA-1 at about 2.6 times the portable code's
  // speed on a processor without the SHA extensions.
  static const Function best = HasShaInstructions() ? &ShaInstructions : &OpenSsl;
  return best;
}

}  // namespace Yorb::Crypt
