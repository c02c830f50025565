#pragma once

// The sections of a collision mesh data block and the attribute table (the
// section tagged 30) that names per-triangle values:
//   table: u32 entry count at 12, u32 offset of the entries at 16 (from the
//   table start); entries of 32 bytes {u32 values offset, u32 name offset,
//   u32 values size, u32 size of one value, u8 flags}.
// Every read is checked against the section: an index outside the entries,
// a name without its end or values outside the table read as 0 or null.

#include <cstdint>

#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace AttributeTable {
inline constexpr std::uint32_t kCount = 12;
inline constexpr std::uint32_t kEntries = 16;
inline constexpr std::uint32_t kHeaderSize = 20;
inline constexpr std::uint32_t kEntrySize = 32;
inline constexpr std::uint32_t kValues = 0;
inline constexpr std::uint32_t kName = 4;
inline constexpr std::uint32_t kSize = 8;
inline constexpr std::uint32_t kStride = 12;
inline constexpr std::uint32_t kFlags = 16;
}  // namespace AttributeTable

struct AttributeTableView {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};

// The first section tagged `tag` at or after index *cursor (0 without a
// cursor); on success *cursor holds the found index. Null when none.
const std::uint8_t* FindSection(const MeshView& view, std::uint16_t tag, std::uint16_t* cursor,
                                std::uint32_t* size = nullptr);
// The section tagged 30; empty when none or shorter than its header.
AttributeTableView GetAttributeTable(const MeshView& view);
std::uint32_t GetAttributeCount(const AttributeTableView& table);
const char* GetAttributeName(const AttributeTableView& table, std::uint32_t index);
std::uint32_t GetAttributeSize(const AttributeTableView& table, std::uint32_t index);
std::uint32_t GetAttributeStride(const AttributeTableView& table, std::uint32_t index);
const std::uint8_t* GetAttributeData(const AttributeTableView& table, std::uint32_t index);
bool GetAttributeFlag(const AttributeTableView& table, std::uint32_t index);
// The names the physics code uses for the values' size and one value's size.
inline std::uint32_t GetAttributeDataSize(const AttributeTableView& table, std::uint32_t index) {
  return GetAttributeSize(table, index);
}
inline std::uint32_t GetAttributeElementSize(const AttributeTableView& table, std::uint32_t index) {
  return GetAttributeStride(table, index);
}
// Entry index of the attribute named `name`, or -1.
std::int32_t FindAttribute(const AttributeTableView& table, const char* name);
// Byte value `item` of a byte attribute (stride 1); false outside its values.
bool GetAttributeByte(const AttributeTableView& table, std::uint32_t index, std::uint32_t item,
                      std::uint8_t& out);

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
