#pragma once

// Writes the pad configuration file "config.pad" (196 bytes, little-endian):
// which pad, the dead zone in tenths, the 24-entry mapping and two switches.

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::PadConfig {

struct PadConfigFile {
  static constexpr std::uint32_t kMagic = 0x20100211;
  static constexpr std::size_t kSize = 196;

  std::uint32_t magic = kMagic;
  std::uint8_t instanceGuid[16] =
      {};  // as the device reports it: Data1, Data2, Data3 little-endian, then Data4
  std::uint8_t productGuid[16] = {};
  std::uint32_t background = 0;
  std::uint32_t deadZoneTenths = 3;
  std::uint8_t mapping[24] = {34, 35, 32, 33, 38, 39, 36, 37, 42, 43, 40, 41,
                              9,  7,  6,  8,  4,  45, 2,  5,  47, 3,  0,  1};
  std::uint32_t vibration = 1;
};

// The 196-byte image.
std::vector<std::uint8_t> Encode(const PadConfigFile& file);
// False when the file cannot be written.
bool Write(const std::string& path, const PadConfigFile& file);
// A GUID written as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" into the 16 bytes
// of the file; false for any other text.
bool ParseGuid(const std::string& text, std::uint8_t (&out)[16]);

}  // namespace Tools::PadConfig
