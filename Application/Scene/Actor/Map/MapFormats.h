#pragma once

// Byte layouts of the map's data files: the region table and the first part
// of a layout file (its resource list). All integers are little-endian.

#include <cstddef>
#include <cstdint>

namespace Application::Scene::Actor::Map::Resource {

inline constexpr std::uint32_t kRegionTableFileKey = 0x03C00000u;

inline constexpr char kRegionMagic[] = "RegionResourceData";     // 18 bytes
inline constexpr char kLayoutMagic[] = "MapLayoutResourceData";  // 21 bytes
inline constexpr char kDataVersion[] = "1.1.0";                  // 5 bytes
inline constexpr std::size_t kRegionMagicSize = sizeof(kRegionMagic) - 1;
inline constexpr std::size_t kLayoutMagicSize = sizeof(kLayoutMagic) - 1;
inline constexpr std::size_t kVersionSize = sizeof(kDataVersion) - 1;

// Shared header of both files.
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kVersionOffset = 24;
inline constexpr std::size_t kTotalSizeOffset = 32;
inline constexpr std::size_t kCountOffset = 36;

inline constexpr std::size_t kRegionRecordSize = 48;
inline constexpr std::size_t kLayoutRecordSize = 48;
inline constexpr std::size_t kRecordNameOffset = 16;
inline constexpr std::size_t kRecordNameSize = 32;

inline constexpr std::size_t kResourceEntrySize = 32;
inline constexpr std::size_t kEntryNameSize = 16;
inline constexpr std::size_t kEntryTypeOffset = 16;
inline constexpr std::size_t kEntryKeyOffset = 20;

inline std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Resource type codes as they sit in memory: three letters and a zero byte,
// read as a little-endian word.
constexpr std::uint32_t TypeCode(const char (&code)[4]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16);
}

inline constexpr std::uint32_t kTypeLayout = TypeCode("byl");
inline constexpr std::uint32_t kTypeTexture = TypeCode("bxt");
inline constexpr std::uint32_t kTypeReferenceTable = TypeCode("brt");
inline constexpr std::uint32_t kTypePhysics = TypeCode("bhp");
inline constexpr std::uint32_t kTypeMiga = TypeCode("btm");
// Four letters fill the word: a sound bank ("fcss", the bank's "SSCF" tag
// lower-cased and read backwards).
inline constexpr std::uint32_t kTypeSoundBank =
    static_cast<std::uint32_t>('f') | (static_cast<std::uint32_t>('c') << 8) |
    (static_cast<std::uint32_t>('s') << 16) | (static_cast<std::uint32_t>('s') << 24);

}  // namespace Application::Scene::Actor::Map::Resource
