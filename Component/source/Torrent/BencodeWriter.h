#pragma once

#include <cstddef>
#include <cstdint>

#include "Component/source/Torrent/ByteStream.h"

namespace Component::Torrent {
class BencodeValue;
}

namespace Component::Torrent {

// Collects the encoder's output and hands it to the stream in large blocks,
// so that a digest stream sees few calls. The first block the stream does not
// take whole fails the writer (20036 at Finish).
class BencodeWriter {
 public:
  static constexpr std::size_t kBlockSize = 16384;

  explicit BencodeWriter(ByteStream& stream) : stream_(stream) {}
  BencodeWriter(const BencodeWriter&) = delete;
  BencodeWriter& operator=(const BencodeWriter&) = delete;

  void Put(const void* bytes, std::size_t count);
  void PutByte(char byte) {
    if (used_ == kBlockSize) Flush();
    buffer_[used_++] = static_cast<std::uint8_t>(byte);
  }
  // Decimal digits, "-" before a negative value.
  void PutUnsigned(std::uint64_t value);
  void PutSigned(std::int64_t value);
  // The value's own encoding.
  void PutValue(const BencodeValue& value);
  // Hands over what is left; false (20036 set) when any block was refused.
  bool Finish();
  bool Failed() const { return failed_; }

 private:
  void Flush();

  ByteStream& stream_;
  std::size_t used_ = 0;
  bool failed_ = false;
  std::uint8_t buffer_[kBlockSize];
};

}  // namespace Component::Torrent
