#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// SHA-1 as RFC 3174 defines it, with the reference implementation's
// interface and error codes.
struct Sha1Context {
  std::uint32_t intermediateHash[5];
  std::uint32_t lengthLow;  // message length in bits
  std::uint32_t lengthHigh;
  std::int16_t blockIndex;
  std::uint8_t messageBlock[64];
  std::int32_t computed;
  std::int32_t corrupted;
};

class Sha1 {
 public:
  static constexpr int kDigestSize = 20;
  static constexpr int kSuccess = 0;
  static constexpr int kNull = 1;
  static constexpr int kInputTooLong = 2;
  static constexpr int kStateError = 3;

  Sha1() = delete;
  static int Reset(Sha1Context* context);
  // 3 (and a corrupted context) after Result; the corrupted code thereafter.
  static int Input(Sha1Context* context, const void* bytes, std::uint32_t length);
  static int Result(Sha1Context* context, std::uint8_t digest[kDigestSize]);
};

}  // namespace Yorb::Crypt
