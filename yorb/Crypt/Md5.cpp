#include "yorb/Crypt/Md5.h"

#include <cstring>

namespace Yorb::Crypt {

namespace {

constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline std::uint32_t Rotl(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// Hands a value on as computed: the compiler may not fold later additions
// into the sum (which would put the constant's addition back on the chain of
// dependent steps).
inline std::uint32_t Computed(std::uint32_t value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#endif
  return value;
}

// The four rounds' steps, a = b + ((a + f(b, c, d) + x[k] + T[i]) <<< s),
// with each round function written so that as little as possible waits for
// b, the previous step's result: the message word and constant are added to
// a first, and the parts of f that do not need b are added before those that
// do. The sums are the same as RFC 1321's.
template <int kS>
inline void StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  // (b & c) | (~b & d) = d ^ (b & (c ^ d))
  a = Computed(a + xt);
  a += d ^ (b & (c ^ d));
  a = Rotl(a, kS) + b;
}

template <int kS>
inline void StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  // (b & d) | (c & ~d): the two parts never share a bit, so they add.
  a = Computed(a + xt);
  a += c & ~d;
  a += b & d;
  a = Rotl(a, kS) + b;
}

template <int kS>
inline void StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  a = Computed(a + xt);
  a += b ^ c ^ d;
  a = Rotl(a, kS) + b;
}

template <int kS>
inline void StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xt) {
  a = Computed(a + xt);
  a += c ^ (b | ~d);
  a = Rotl(a, kS) + b;
}

inline std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
#else
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
#endif
}

void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

  // Round 1: message words in order, shifts 7 12 17 22.
  StepF<7>(a, b, c, d, x[0] + kT[0]);
  StepF<12>(d, a, b, c, x[1] + kT[1]);
  StepF<17>(c, d, a, b, x[2] + kT[2]);
  StepF<22>(b, c, d, a, x[3] + kT[3]);
  StepF<7>(a, b, c, d, x[4] + kT[4]);
  StepF<12>(d, a, b, c, x[5] + kT[5]);
  StepF<17>(c, d, a, b, x[6] + kT[6]);
  StepF<22>(b, c, d, a, x[7] + kT[7]);
  StepF<7>(a, b, c, d, x[8] + kT[8]);
  StepF<12>(d, a, b, c, x[9] + kT[9]);
  StepF<17>(c, d, a, b, x[10] + kT[10]);
  StepF<22>(b, c, d, a, x[11] + kT[11]);
  StepF<7>(a, b, c, d, x[12] + kT[12]);
  StepF<12>(d, a, b, c, x[13] + kT[13]);
  StepF<17>(c, d, a, b, x[14] + kT[14]);
  StepF<22>(b, c, d, a, x[15] + kT[15]);

  // Round 2: words (5i + 1) mod 16, shifts 5 9 14 20.
  StepG<5>(a, b, c, d, x[1] + kT[16]);
  StepG<9>(d, a, b, c, x[6] + kT[17]);
  StepG<14>(c, d, a, b, x[11] + kT[18]);
  StepG<20>(b, c, d, a, x[0] + kT[19]);
  StepG<5>(a, b, c, d, x[5] + kT[20]);
  StepG<9>(d, a, b, c, x[10] + kT[21]);
  StepG<14>(c, d, a, b, x[15] + kT[22]);
  StepG<20>(b, c, d, a, x[4] + kT[23]);
  StepG<5>(a, b, c, d, x[9] + kT[24]);
  StepG<9>(d, a, b, c, x[14] + kT[25]);
  StepG<14>(c, d, a, b, x[3] + kT[26]);
  StepG<20>(b, c, d, a, x[8] + kT[27]);
  StepG<5>(a, b, c, d, x[13] + kT[28]);
  StepG<9>(d, a, b, c, x[2] + kT[29]);
  StepG<14>(c, d, a, b, x[7] + kT[30]);
  StepG<20>(b, c, d, a, x[12] + kT[31]);

  // Round 3: words (3i + 5) mod 16, shifts 4 11 16 23.
  StepH<4>(a, b, c, d, x[5] + kT[32]);
  StepH<11>(d, a, b, c, x[8] + kT[33]);
  StepH<16>(c, d, a, b, x[11] + kT[34]);
  StepH<23>(b, c, d, a, x[14] + kT[35]);
  StepH<4>(a, b, c, d, x[1] + kT[36]);
  StepH<11>(d, a, b, c, x[4] + kT[37]);
  StepH<16>(c, d, a, b, x[7] + kT[38]);
  StepH<23>(b, c, d, a, x[10] + kT[39]);
  StepH<4>(a, b, c, d, x[13] + kT[40]);
  StepH<11>(d, a, b, c, x[0] + kT[41]);
  StepH<16>(c, d, a, b, x[3] + kT[42]);
  StepH<23>(b, c, d, a, x[6] + kT[43]);
  StepH<4>(a, b, c, d, x[9] + kT[44]);
  StepH<11>(d, a, b, c, x[12] + kT[45]);
  StepH<16>(c, d, a, b, x[15] + kT[46]);
  StepH<23>(b, c, d, a, x[2] + kT[47]);

  // Round 4: words 7i mod 16, shifts 6 10 15 21.
  StepI<6>(a, b, c, d, x[0] + kT[48]);
  StepI<10>(d, a, b, c, x[7] + kT[49]);
  StepI<15>(c, d, a, b, x[14] + kT[50]);
  StepI<21>(b, c, d, a, x[5] + kT[51]);
  StepI<6>(a, b, c, d, x[12] + kT[52]);
  StepI<10>(d, a, b, c, x[3] + kT[53]);
  StepI<15>(c, d, a, b, x[10] + kT[54]);
  StepI<21>(b, c, d, a, x[1] + kT[55]);
  StepI<6>(a, b, c, d, x[8] + kT[56]);
  StepI<10>(d, a, b, c, x[15] + kT[57]);
  StepI<15>(c, d, a, b, x[6] + kT[58]);
  StepI<21>(b, c, d, a, x[13] + kT[59]);
  StepI<6>(a, b, c, d, x[4] + kT[60]);
  StepI<10>(d, a, b, c, x[11] + kT[61]);
  StepI<15>(c, d, a, b, x[2] + kT[62]);
  StepI<21>(b, c, d, a, x[9] + kT[63]);

  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void Md5::Init(Md5Context* context) {
  context->count[0] = context->count[1] = 0;
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  std::memset(context->buffer, 0, sizeof context->buffer);
}

void Md5::Update(Md5Context* context, const void* bytes, std::uint32_t length) {
  const auto* input = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t index = (context->count[0] >> 3) & 0x3F;
  const std::uint32_t bitsLow = length << 3;
  if ((context->count[0] += bitsLow) < bitsLow) ++context->count[1];
  context->count[1] += length >> 29;
  const std::uint32_t partLength = 64 - index;
  std::uint32_t i = 0;
  if (length >= partLength) {
    std::memcpy(context->buffer + index, input, partLength);
    Transform(context->state, context->buffer);
    for (i = partLength; i + 63 < length; i += 64) Transform(context->state, input + i);
    index = 0;
  }
  if (length > i) std::memcpy(context->buffer + index, input + i, length - i);
}

void Md5::Final(Md5Context* context, std::uint8_t digest[kDigestSize]) {
  std::uint8_t bits[8];
  for (int i = 0; i < 4; ++i) {
    bits[i] = static_cast<std::uint8_t>(context->count[0] >> (8 * i));
    bits[i + 4] = static_cast<std::uint8_t>(context->count[1] >> (8 * i));
  }
  static constexpr std::uint8_t kPadding[64] = {0x80};
  const std::uint32_t index = (context->count[0] >> 3) & 0x3F;
  const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
  Update(context, kPadding, padLength);
  Update(context, bits, 8);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<std::uint8_t>(context->state[i] >> (8 * k));
  }
  Init(context);
}

}  // namespace Yorb::Crypt
