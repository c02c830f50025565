#pragma once

// Writes the map's data files byte for byte as the map loading reads them.

#include <cstdint>
#include <string>
#include <vector>

// The sample maps are written with these writers; their callers find them here too.
#include "tools/MapData/SampleMaps.h"

namespace Tools::MapData {

struct LayoutRecord {
  std::uint32_t layoutId = 0;
  std::uint32_t kind = 0;
  std::uint32_t fileKey = 0;
  std::uint32_t fourth = 0;
  std::string name;
};

struct RegionRecord {
  std::uint32_t regionId = 0;
  std::uint32_t regionClass = 0;
  std::uint32_t second = 0;
  std::string name;
  std::vector<LayoutRecord> layouts;
};

// The region table with its size word computed.
std::vector<std::uint8_t> WriteRegionTable(const std::vector<RegionRecord>& regions);

// One entry of a layout's resource list; fileKey 0 makes a block header.
struct ResourceEntry {
  std::string name;  // at most 15 characters are kept
  std::string type;  // three letters and their end ("bxt", "brt", ...), or four without an end ("fcss")
  std::uint32_t fileKey = 0;
};

// The resource list (its size word computed) followed by the image.
std::vector<std::uint8_t> WriteLayoutFile(const std::vector<ResourceEntry>& entries,
                                          const std::vector<std::uint8_t>& image);

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct OrientedBoxValues {
  Vec3 translation, rotation, scale{1, 1, 1}, localMin{-1, -1, -1}, localMax{1, 1, 1};
};

struct DivideFolderRecord {
  std::string name;
  std::int16_t x = 0, y = 0, z = 0;
  Vec3 boxMin, boxMax;
  std::vector<std::uint32_t> words;
  std::vector<std::pair<std::string, std::string>> areas;  // {layout name, link name}
  std::uint8_t attribute = 0, priority = 0, flags = 0, secondAttribute = 0;
  bool hasOrientedBox = false;
  OrientedBoxValues orientedBox;
};

// An image region holding the folder records (and what they point at) as
// 32-bit offsets from the image start; recordOffsets receives each record's
// offset. base is the offset the region will have inside the image.
std::vector<std::uint8_t> WriteDivideFolders(const std::vector<DivideFolderRecord>& folders,
                                             std::vector<std::uint32_t>& recordOffsets,
                                             std::uint32_t base = 0);

}  // namespace Tools::MapData
