#pragma once

// A divide-map folder of a layout image: one block's name, grid coordinate,
// box, area entries, attribute bytes and optional oriented box. Folder
// records are read through a bounded view of the image: every offset and
// count is checked against the image before it is followed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Map::Layout {

struct MapVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct OrientedBoxRecord {
  MapVector translation;
  MapVector rotation;  // radians about x, y, z
  MapVector scale{1.0f, 1.0f, 1.0f};
  MapVector localMin{-1.0f, -1.0f, -1.0f};
  MapVector localMax{1.0f, 1.0f, 1.0f};
};

struct AreaEntry {
  std::string layoutName;
  std::string linkName;
};

struct DivideFolder {
  // Bits of the flag byte.
  static constexpr std::uint8_t kResident = 1u << 0;
  static constexpr std::uint8_t kHidesLowLayout = 1u << 1;
  static constexpr std::uint8_t kSwitchesDrawEnv = 1u << 2;
  static constexpr std::uint8_t kExclusion1 = 1u << 3;
  static constexpr std::uint8_t kExclusion2 = 1u << 4;

  std::string name;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t z = 0;
  MapVector boxMin;
  MapVector boxMax;
  std::vector<std::uint32_t> words;
  std::vector<AreaEntry> areas;
  std::uint8_t attribute = 0;        // byte 96
  std::uint8_t priority = 0;         // byte 97
  std::uint8_t flags = 0;            // byte 98
  std::uint8_t secondAttribute = 0;  // byte 99
  std::optional<OrientedBoxRecord> orientedBox;

  bool IsResident() const { return (flags & kResident) != 0; }
};

// Byte layout of a folder record in the image (offsets from the record
// start); pointers are stored as 32-bit offsets from the image start.
struct DivideFolderLayout {
  static constexpr std::size_t kName = 8;
  static constexpr std::size_t kX = 32;
  static constexpr std::size_t kY = 36;
  static constexpr std::size_t kZ = 40;
  static constexpr std::size_t kBoxMin = 48;
  static constexpr std::size_t kBoxMax = 64;
  static constexpr std::size_t kWords = 80;
  static constexpr std::size_t kWordCount = 84;
  static constexpr std::size_t kAreas = 88;
  static constexpr std::size_t kAreaCount = 92;
  static constexpr std::size_t kAttribute = 96;
  static constexpr std::size_t kPriority = 97;
  static constexpr std::size_t kFlags = 98;
  static constexpr std::size_t kSecondAttribute = 99;
  static constexpr std::size_t kOrientedBox = 100;
  static constexpr std::size_t kOrientedBoxCount = 104;
  static constexpr std::size_t kSize = 108;
  static constexpr std::size_t kAreaEntrySize = 8;
  static constexpr std::size_t kOrientedBoxSize = 80;
  // Texts are bounded: names end at 31 characters.
  static constexpr std::size_t kMaxText = 31;
};

// Reads the folder record at the offset; nullopt when any part of it, or of
// what it points at, lies outside the image.
std::optional<DivideFolder> ReadDivideFolder(const std::uint8_t* image, std::size_t size, std::size_t offset);

}  // namespace Application::Scene::Actor::Map::Layout
