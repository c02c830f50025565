#include "yorb/Crypt/Sha1.h"

#include <cstring>

#include "yorb/Crypt/Sha1Blocks.h"

namespace Yorb::Crypt {

namespace {

constexpr std::uint32_t kBlockSize = 64;

// Compresses `count` consecutive 64-byte blocks into the hash, with the
// fastest form of the compression this processor runs.
inline void ProcessBlocks(std::uint32_t hash[5], const std::uint8_t* block, std::size_t count) {
  static const Sha1Blocks::Function compress = Sha1Blocks::Best();
  compress(hash, block, count);
}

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
