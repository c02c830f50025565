#include "yorb/Crypt/Crc32.h"

#include <zlib.h>

namespace Yorb::Crypt {

Crc32::Crc32(const void* bytes, std::uint32_t length) {
  Update(bytes, length);
}

void Crc32::Update(const void* bytes, std::uint32_t length) {
  crc_ = ComputeChecked(crc_, bytes, length);
}

std::uint32_t Crc32::Compute(std::uint32_t crc, const void* bytes, std::uint32_t length) {
  return static_cast<std::uint32_t>(::crc32(crc, static_cast<const Bytef*>(bytes), length));
}

std::uint32_t Crc32::ComputeChecked(std::uint32_t crc, const void* bytes, std::uint32_t length) {
  if (bytes == nullptr) return 0;
  return Compute(crc, bytes, length);
}

}  // namespace Yorb::Crypt
