#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// MD5 as RFC 1321 defines it, with the reference implementation's
// three-call interface.
struct Md5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];  // bits, low word first
  std::uint8_t buffer[64];
};

class Md5 {
 public:
  static constexpr int kDigestSize = 16;

  Md5() = delete;
  static void Init(Md5Context* context);
  static void Update(Md5Context* context, const void* bytes, std::uint32_t length);
  // Writes the digest and re-initialises the context for a new message.
  static void Final(Md5Context* context, std::uint8_t digest[kDigestSize]);
};

}  // namespace Yorb::Crypt
