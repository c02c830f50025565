#include "yorb/Crypt/Crc32.h"

#include "yorb/Crypt/Crc32Blocks.h"

namespace Yorb::Crypt {

Crc32::Crc32(const void* bytes, std::uint32_t length) {
  Update(bytes, length);
}

void Crc32::Update(const void* bytes, std::uint32_t length) {
  crc_ = ComputeChecked(crc_, bytes, length);
}

std::uint32_t Crc32::Compute(std::uint32_t crc, const void* bytes, std::uint32_t length) {
  static const Crc32Blocks::Function compute = Crc32Blocks::Best();
  return compute(crc, static_cast<const std::uint8_t*>(bytes), length);
}

std::uint32_t Crc32::ComputeChecked(std::uint32_t crc, const void* bytes, std::uint32_t length) {
  if (bytes == nullptr) return 0;
  return Compute(crc, bytes, length);
}

}  // namespace Yorb::Crypt
