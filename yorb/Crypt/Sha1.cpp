#include "yorb/Crypt/Sha1.h"

#include <cstring>

namespace Yorb::Crypt {

namespace {

inline std::uint32_t Rotl(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

void ProcessBlock(Sha1Context* c) {
  static constexpr std::uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = static_cast<std::uint32_t>(c->messageBlock[4 * t]) << 24 |
           static_cast<std::uint32_t>(c->messageBlock[4 * t + 1]) << 16 |
           static_cast<std::uint32_t>(c->messageBlock[4 * t + 2]) << 8 | c->messageBlock[4 * t + 3];
  }
  for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t a = c->intermediateHash[0], b = c->intermediateHash[1], cc = c->intermediateHash[2],
                d = c->intermediateHash[3], e = c->intermediateHash[4];
  auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t wt) {
    const std::uint32_t temp = Rotl(a, 5) + f + e + wt + k;
    e = d;
    d = cc;
    cc = Rotl(b, 30);
    b = a;
    a = temp;
  };
  for (int t = 0; t < 20; ++t) round((b & cc) | (~b & d), kK[0], w[t]);
  for (int t = 20; t < 40; ++t) round(b ^ cc ^ d, kK[1], w[t]);
  for (int t = 40; t < 60; ++t) round((b & cc) | (b & d) | (cc & d), kK[2], w[t]);
  for (int t = 60; t < 80; ++t) round(b ^ cc ^ d, kK[3], w[t]);
  c->intermediateHash[0] += a;
  c->intermediateHash[1] += b;
  c->intermediateHash[2] += cc;
  c->intermediateHash[3] += d;
  c->intermediateHash[4] += e;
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
  while (length > 0) {
    const std::uint32_t room = 64u - static_cast<std::uint32_t>(c->blockIndex);
    const std::uint32_t n = length < room ? length : room;
    std::memcpy(c->messageBlock + c->blockIndex, input, n);
    c->blockIndex = static_cast<std::int16_t>(c->blockIndex + n);
    input += n;
    length -= n;
    const std::uint64_t bits = (static_cast<std::uint64_t>(c->lengthHigh) << 32 | c->lengthLow);
    const std::uint64_t total = bits + std::uint64_t{n} * 8;
    if (total < bits) {
      c->corrupted = 1;  // message too long
      break;
    }
    c->lengthLow = static_cast<std::uint32_t>(total);
    c->lengthHigh = static_cast<std::uint32_t>(total >> 32);
    if (c->blockIndex == 64) ProcessBlock(c);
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
