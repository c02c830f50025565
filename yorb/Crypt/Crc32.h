#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// Running CRC-32 (ISO-HDLC, as zlib computes it).
class Crc32 {
 public:
  Crc32() = default;
  // The CRC of the bytes (0 for null bytes).
  Crc32(const void* bytes, std::uint32_t length);
  virtual ~Crc32() = default;

  void Reset() { crc_ = 0; }
  std::uint32_t Get() const { return crc_; }
  // Adds bytes; null bytes set the CRC to 0.
  void Update(const void* bytes, std::uint32_t length);

  // zlib's crc32 continued from `crc`.
  static std::uint32_t Compute(std::uint32_t crc, const void* bytes, std::uint32_t length);
  // As Compute, but 0 for null bytes.
  static std::uint32_t ComputeChecked(std::uint32_t crc, const void* bytes, std::uint32_t length);

 private:
  std::uint32_t crc_ = 0;
};

}  // namespace Yorb::Crypt
