#pragma once

#include <cstddef>
#include <cstdint>

#include "Component/source/Torrent/ByteStream.h"
#include "yorb/Crypt/Sha1.h"

namespace Component::Torrent {

// A write-only stream whose bytes feed one SHA-1 digest.
class Sha1ByteStream : public ByteStream {
 public:
  static constexpr std::size_t kDigestSize = 20;

  Sha1ByteStream();

  // Not available: sets 20019.
  bool Peek(std::uint8_t& byte) override;
  std::size_t Read(void* destination, std::size_t count) override;
  // All bytes, or 0 when the digest refuses them.
  std::size_t Write(const void* source, std::size_t count) override;
  std::uint64_t Remaining() const override { return 0; }

  // Finishes the digest; 20039 when it cannot.
  bool Final(std::uint8_t digest[kDigestSize]);

 private:
  Yorb::Crypt::Sha1Context context_{};
};

}  // namespace Component::Torrent
