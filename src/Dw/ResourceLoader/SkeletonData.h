#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/ResourceLoader/ContainerHeader.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

class HierarchyDataContainer;

// Layout of a skeleton file ("KVDB" + "SDL "): the resource-file container
// whose entry 0 gives the byte size of the node records at the data area.
struct SkeletonFileLayout {
  static constexpr char kMagic[9] = "KVDBSDL ";
  static constexpr std::size_t kVersion = ContainerHeader::kVersion;
  static constexpr std::size_t kByteOrder = ContainerHeader::kByteOrder;
  static constexpr std::size_t kEntryCount = ContainerHeader::kSize;
  static constexpr std::size_t kStringOffset = 52;
  static constexpr std::size_t kStringCount = 56;
  static constexpr std::size_t kEntries = 64;
  static constexpr std::size_t kEntrySize = 16;
  static constexpr std::size_t kRecordBytes = 72;  // size field of entry 0
  static constexpr std::uint32_t kMinimumVersion = 7000;
  static constexpr std::uint8_t kBigEndian = 1;
};

// Reads a skeleton file: converts a big-endian file in place (once: the
// byte-order byte is 0 afterwards) and, when the version is at least 7000 and
// the record bytes are a whole number of records, sets the container up over
// the records. Answers false only for a file whose table, records or strings
// do not fit in `size` bytes; such a file is neither converted nor used.
bool ReadSkeletonData(void* data, std::size_t size, HierarchyDataContainer* container);

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
