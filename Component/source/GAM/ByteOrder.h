#pragma once

#include <cstdint>
#include <utility>

namespace Component::GAM {

// Reverses the four bytes in place (big-endian to little-endian and back).
inline void ReverseBytes32(void* bytes) {
  auto* b = static_cast<std::uint8_t*>(bytes);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

}  // namespace Component::GAM
