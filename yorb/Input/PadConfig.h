#pragma once

// The pad configuration block, stored as the 196-byte file "config.pad" in
// the user-data folder (little-endian): the chosen pad, the dead zone, the
// 24-entry mapping from logical inputs to value-table indices and two
// switches.

#include <cstddef>
#include <cstdint>

#include "platform/Shell/Com.h"

namespace Yorb::Input {

struct PadConfig {
  static constexpr std::size_t kFileSize = 196;
  static constexpr std::uint32_t kMagic = 0x20100211;
  static constexpr std::size_t kMappingCount = 24;
  static constexpr std::size_t kUnreadBytes = 124;

  std::uint32_t magic = 0;
  Platform::GUID instance;
  Platform::GUID product;
  std::uint32_t background = 0;
  std::uint32_t deadZoneTenths = 3;
  std::uint8_t mapping[kMappingCount] = {};
  std::uint32_t vibration = 1;
  std::uint8_t unread[kUnreadBytes] = {};

  // A block read from `size` bytes; a short block leaves the magic 0.
  static PadConfig FromBytes(const void* bytes, std::size_t size);
  // The 196-byte file image.
  void ToBytes(std::uint8_t (&out)[kFileSize]) const;
  // What the device uses without a valid block.
  static PadConfig Defaults();
  bool IsValid() const { return magic == kMagic; }
};

}  // namespace Yorb::Input
