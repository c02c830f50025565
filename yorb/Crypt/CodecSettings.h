#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// The constants of the text codecs. They are this implementation's own
// choice: data encoded with other constants cannot be read with these.

struct SimpleStringSettings {
  // Every byte of the text is combined with this byte.
  std::uint8_t key = 0x5C;
};

// Key words of ShuffleString from the text length n:
//   first  = (n * multiplier) & 0xFFFF
//   second = ~((first + increment) >> (first & shiftMask)) & 0xFFFF
struct ShuffleStringSettings {
  std::uint32_t multiplier = 0x9E3779B1u;
  std::uint16_t increment = 0x3A5D;
  std::uint16_t shiftMask = 0x7;
};

}  // namespace Yorb::Crypt
