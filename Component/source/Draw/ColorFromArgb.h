#pragma once

#include <array>
#include <cstdint>

namespace Component::Draw {

// A packed 0xAARRGGBB colour as four floats red, green, blue, alpha, each
// its byte / 255 (the order the batcher and the font parameters use).
constexpr std::array<float, 4> ColorFromArgb(std::uint32_t argb) {
  constexpr float kChannelMax = 255.0f;
  return {static_cast<float>((argb >> 16) & 0xFFu) / kChannelMax,
          static_cast<float>((argb >> 8) & 0xFFu) / kChannelMax,
          static_cast<float>(argb & 0xFFu) / kChannelMax,
          static_cast<float>((argb >> 24) & 0xFFu) / kChannelMax};
}

}  // namespace Component::Draw
