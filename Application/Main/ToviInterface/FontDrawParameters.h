#pragma once

#include <cstdint>
#include <limits>

namespace Application::Main::ToviInterface {

// The font module's text parameter record as the host's fonts fill it:
// style flags, the text and edge colours (red, green, blue, alpha), the
// scale, and the limits that the font's layout answers in place (width,
// height and characters used).
struct FontDrawParameters {
  static constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

  std::uint32_t flags = 0;
  float textColour[4] = {};
  float edgeColour[4] = {};
  float value = 0.0f;
  float scale = 1.0f;
  std::int32_t code = 0;
  std::int32_t width = kNoLimit;
  std::int32_t height = kNoLimit;
  std::int32_t characters = 0;
  std::int32_t reserved[3] = {};
};
static_assert(sizeof(FontDrawParameters) == 72, "the font module's record is 72 bytes");

// The toolkit's text flags as font flags: either of the two low bits is
// the font's bit 2, bit 2 moves to bit 1, bit 3 stays.
constexpr std::uint32_t ConvertTextFlags(std::uint32_t flags) {
  return ((flags & 3u) != 0 ? 4u : 0u) | ((flags >> 1) & 2u) | (flags & 8u);
}

}  // namespace Application::Main::ToviInterface
