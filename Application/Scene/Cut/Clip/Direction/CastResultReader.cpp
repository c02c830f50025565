#include "Application/Scene/Cut/Clip/Direction/CastResultReader.h"

#include <algorithm>

namespace Application::Scene::Cut::Clip {

std::uint16_t CastResultReader::GetTargetCount() const {
  if (kTargetCountOffset + 2 > size_) return 0;
  const auto count =
      static_cast<std::uint16_t>(block_[kTargetCountOffset] | (block_[kTargetCountOffset + 1] << 8));
  const std::size_t room = size_ > kTargetsOffset ? (size_ - kTargetsOffset) / kTargetSize : 0;
  return static_cast<std::uint16_t>(std::min<std::size_t>(count, room));
}

std::uint32_t CastResultReader::Read32(std::size_t offset) const {
  if (offset + 4 > size_) return 0;
  const std::uint8_t* p = block_ + offset;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace Application::Scene::Cut::Clip
