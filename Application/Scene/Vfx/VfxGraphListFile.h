#pragma once

// The graph list file: which effect file id each named time-of-day graph of
// a map has. Little-endian: "VfxGraphResourceData" at 0, version "1.0.0" at
// 24, the file size at 32, the entry count at 36, then from 64 one 32-byte
// entry per graph (id at 0, zero-terminated name from 8).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Vfx {

struct GraphListEntry {
  std::uint32_t id = 0;
  std::string name;
};

struct GraphListLayout {
  static constexpr std::uint32_t kFileId = 0x001B0008;
  static constexpr char kMagic[] = "VfxGraphResourceData";
  static constexpr std::size_t kMagicSize = 20;
  static constexpr char kVersion[] = "1.0.0";
  static constexpr std::size_t kVersionOffset = 24;
  static constexpr std::size_t kVersionSize = 5;
  static constexpr std::size_t kSizeOffset = 32;
  static constexpr std::size_t kCountOffset = 36;
  static constexpr std::size_t kHeaderSize = 64;
  static constexpr std::size_t kEntrySize = 32;
  static constexpr std::size_t kNameOffset = 8;
  // A name fills at most the rest of its entry, terminator included.
  static constexpr std::size_t kNameCapacity = kEntrySize - kNameOffset;
};

// Reads a loaded list. False (out left empty) when the file is shorter than
// its header, its size field is not the loaded size, the magic or version
// differ, the entries do not fit in the file, or a name has no terminator
// inside its entry. A valid list of no entries answers true and no entries.
bool ReadGraphList(const std::uint8_t* data, std::size_t size, std::vector<GraphListEntry>& out);

}  // namespace Application::Scene::Vfx
