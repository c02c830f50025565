#include "yorb/Crypt/Sha1.h"

#include <cstring>

namespace Yorb::Crypt {

namespace {

constexpr std::uint32_t kBlockSize = 64;

inline std::uint32_t Rotl(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The message schedule is kept as a rolling window of 16 words: word t lives
// in w[t % 16] and replaces word t - 16 once it has been used, so the whole
// schedule stays in registers and the first level of cache instead of an
// 80-word array.
#define SHA1_W(t) w[(t) & 15]
#define SHA1_NEXT(t) \
  (SHA1_W(t) = Rotl(SHA1_W((t) + 13) ^ SHA1_W((t) + 8) ^ SHA1_W((t) + 2) ^ SHA1_W(t), 1))

// One round for each of the four functions. The variables rotate through the
// macro arguments instead of being moved, which is what unrolling buys.
#define SHA1_R0(a, b, c, d, e, t)                                          \
  e += Rotl(a, 5) + (d ^ (b & (c ^ d))) + SHA1_W(t) + 0x5A827999u;        \
  b = Rotl(b, 30)
#define SHA1_R1(a, b, c, d, e, t)                                          \
  e += Rotl(a, 5) + (d ^ (b & (c ^ d))) + SHA1_NEXT(t) + 0x5A827999u;     \
  b = Rotl(b, 30)
#define SHA1_R2(a, b, c, d, e, t)                                          \
  e += Rotl(a, 5) + (b ^ c ^ d) + SHA1_NEXT(t) + 0x6ED9EBA1u;             \
  b = Rotl(b, 30)
#define SHA1_R3(a, b, c, d, e, t)                                          \
  e += Rotl(a, 5) + ((b & c) | (d & (b | c))) + SHA1_NEXT(t) + 0x8F1BBCDCu; \
  b = Rotl(b, 30)
#define SHA1_R4(a, b, c, d, e, t)                                          \
  e += Rotl(a, 5) + (b ^ c ^ d) + SHA1_NEXT(t) + 0xCA62C1D6u;             \
  b = Rotl(b, 30)

// Five rounds leave the variables where they started.
#define SHA1_FIVE(R, t)        \
  R(a, b, c, d, e, (t));       \
  R(e, a, b, c, d, (t) + 1);   \
  R(d, e, a, b, c, (t) + 2);   \
  R(c, d, e, a, b, (t) + 3);   \
  R(b, c, d, e, a, (t) + 4)

// Compresses `count` consecutive 64-byte blocks into the hash.
void ProcessBlocks(std::uint32_t hash[5], const std::uint8_t* block, std::size_t count) {
  for (; count > 0; --count, block += kBlockSize) {
    std::uint32_t w[16];
    for (int t = 0; t < 16; ++t) w[t] = LoadBigEndian(block + 4 * t);
    std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4];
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
    hash[0] += a;
    hash[1] += b;
    hash[2] += c;
    hash[3] += d;
    hash[4] += e;
  }
}

#undef SHA1_FIVE
#undef SHA1_R4
#undef SHA1_R3
#undef SHA1_R2
#undef SHA1_R1
#undef SHA1_R0
#undef SHA1_NEXT
#undef SHA1_W

void ProcessBlock(Sha1Context* c) {
  ProcessBlocks(c->intermediateHash, c->messageBlock, 1);
  c->blockIndex = 0;
}

void PadMessage(Sha1Context* c) {
  if (c->blockIndex > 55) {
    c->messageBlock[c->blockIndex++] = 0x80;
    while (c->blockIndex < 64) c->messageBlock[c->blockIndex++] = 0;
    ProcessBlock(c);
    while (c->blockIndex < 56) c->messageBlock[c->blockIndex++] = 0;
  } else {
    c->messageBlock[c->blockIndex++] = 0x80;
    while (c->blockIndex < 56) c->messageBlock[c->blockIndex++] = 0;
  }
  for (int i = 0; i < 4; ++i) {
    c->messageBlock[56 + i] = static_cast<std::uint8_t>(c->lengthHigh >> (24 - 8 * i));
    c->messageBlock[60 + i] = static_cast<std::uint8_t>(c->lengthLow >> (24 - 8 * i));
  }
  ProcessBlock(c);
}

// Adds `bytes` to the message length; false (and the context marked
// corrupted) when the length would pass 2^64 bits.
bool AddLength(Sha1Context* c, std::uint64_t bytes) {
  const std::uint64_t bits = static_cast<std::uint64_t>(c->lengthHigh) << 32 | c->lengthLow;
  const std::uint64_t added = bytes * 8;
  if (bytes > (~std::uint64_t{0} >> 3) || bits + added < bits) {
    c->corrupted = 1;  // message too long
    return false;
  }
  const std::uint64_t total = bits + added;
  c->lengthLow = static_cast<std::uint32_t>(total);
  c->lengthHigh = static_cast<std::uint32_t>(total >> 32);
  return true;
}

}  // namespace

int Sha1::Reset(Sha1Context* c) {
  if (c == nullptr) return kNull;
  c->lengthLow = c->lengthHigh = 0;
  c->blockIndex = 0;
  c->intermediateHash[0] = 0x67452301;
  c->intermediateHash[1] = 0xEFCDAB89;
  c->intermediateHash[2] = 0x98BADCFE;
  c->intermediateHash[3] = 0x10325476;
  c->intermediateHash[4] = 0xC3D2E1F0;
  c->computed = 0;
  c->corrupted = 0;
  return kSuccess;
}

int Sha1::Input(Sha1Context* c, const void* bytes, std::uint32_t length) {
  if (length == 0) return kSuccess;
  if (c == nullptr || bytes == nullptr) return kNull;
  if (c->computed != 0) {
    c->corrupted = kStateError;
    return kStateError;
  }
  if (c->corrupted != 0) return c->corrupted;
  const auto* input = static_cast<const std::uint8_t*>(bytes);
  // Top up a partly filled block first.
  if (c->blockIndex != 0) {
    const std::uint32_t room = kBlockSize - static_cast<std::uint32_t>(c->blockIndex);
    const std::uint32_t n = length < room ? length : room;
    if (!AddLength(c, n)) return c->corrupted;
    std::memcpy(c->messageBlock + c->blockIndex, input, n);
    c->blockIndex = static_cast<std::int16_t>(c->blockIndex + n);
    input += n;
    length -= n;
    if (c->blockIndex == static_cast<std::int16_t>(kBlockSize)) ProcessBlock(c);
  }
  // Whole blocks straight from the caller's bytes, without a copy.
  const std::uint32_t whole = length / kBlockSize;
  if (whole != 0) {
    if (!AddLength(c, std::uint64_t{whole} * kBlockSize)) return c->corrupted;
    ProcessBlocks(c->intermediateHash, input, whole);
    input += std::size_t{whole} * kBlockSize;
    length -= whole * kBlockSize;
  }
  if (length != 0) {
    if (!AddLength(c, length)) return c->corrupted;
    std::memcpy(c->messageBlock, input, length);
    c->blockIndex = static_cast<std::int16_t>(length);
  }
  return c->corrupted;
}

int Sha1::Result(Sha1Context* c, std::uint8_t digest[kDigestSize]) {
  if (c == nullptr || digest == nullptr) return kNull;
  if (c->corrupted != 0) return c->corrupted;
  if (c->computed == 0) {
    PadMessage(c);
    std::memset(c->messageBlock, 0, sizeof c->messageBlock);
    c->lengthLow = c->lengthHigh = 0;
    c->computed = 1;
  }
  for (int i = 0; i < kDigestSize; ++i) {
    digest[i] = static_cast<std::uint8_t>(c->intermediateHash[i >> 2] >> (8 * (3 - (i & 3))));
  }
  return kSuccess;
}

}  // namespace Yorb::Crypt
