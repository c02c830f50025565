#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"

#include <cstring>

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

namespace A = AttributeTable;

namespace {
const std::uint8_t* Entry(const AttributeTableView& table, std::uint32_t index) {
  if (index >= GetAttributeCount(table)) return nullptr;
  const auto entries = ReadLe<std::uint32_t>(table.data + A::kEntries);
  const std::uint64_t at = std::uint64_t{entries} + std::uint64_t{index} * A::kEntrySize;
  if (at + A::kEntrySize > table.size) return nullptr;
  return table.data + at;
}
}  // namespace

const std::uint8_t* FindSection(const MeshView& view, std::uint16_t tag, std::uint16_t* cursor,
                                std::uint32_t* size) {
  if (!view.IsValid()) return nullptr;
  for (std::uint32_t i = cursor != nullptr ? *cursor : 0; i < view.sectionCount; ++i) {
    std::uint16_t found = 0;
    std::uint32_t bytes = 0;
    const std::uint8_t* section = view.Section(static_cast<std::uint16_t>(i), &found, &bytes);
    if (section == nullptr || found != tag) continue;
    if (cursor != nullptr) *cursor = static_cast<std::uint16_t>(i);
    if (size != nullptr) *size = bytes;
    return section;
  }
  return nullptr;
}

AttributeTableView GetAttributeTable(const MeshView& view) {
  std::uint32_t size = 0;
  const std::uint8_t* section = FindSection(view, Mesh::kAttributeSectionTag, nullptr, &size);
  if (section == nullptr || size < A::kHeaderSize) return {};
  return {section, size};
}

std::uint32_t GetAttributeCount(const AttributeTableView& table) {
  if (table.data == nullptr) return 0;
  const auto count = ReadLe<std::uint32_t>(table.data + A::kCount);
  const auto entries = ReadLe<std::uint32_t>(table.data + A::kEntries);
  // Only the entries that lie inside the table count.
  if (entries > table.size) return 0;
  const std::uint32_t room = (table.size - entries) / A::kEntrySize;
  return count < room ? count : room;
}

const char* GetAttributeName(const AttributeTableView& table, std::uint32_t index) {
  const std::uint8_t* entry = Entry(table, index);
  if (entry == nullptr) return nullptr;
  const auto at = ReadLe<std::uint32_t>(entry + A::kName);
  if (at >= table.size) return nullptr;
  const void* end = std::memchr(table.data + at, 0, table.size - at);
  return end != nullptr ? reinterpret_cast<const char*>(table.data + at) : nullptr;
}

std::uint32_t GetAttributeSize(const AttributeTableView& table, std::uint32_t index) {
  const std::uint8_t* entry = Entry(table, index);
  return entry != nullptr ? ReadLe<std::uint32_t>(entry + A::kSize) : 0;
}

std::uint32_t GetAttributeStride(const AttributeTableView& table, std::uint32_t index) {
  const std::uint8_t* entry = Entry(table, index);
  return entry != nullptr ? ReadLe<std::uint32_t>(entry + A::kStride) : 0;
}

const std::uint8_t* GetAttributeData(const AttributeTableView& table, std::uint32_t index) {
  const std::uint8_t* entry = Entry(table, index);
  if (entry == nullptr) return nullptr;
  const auto at = ReadLe<std::uint32_t>(entry + A::kValues);
  const auto size = ReadLe<std::uint32_t>(entry + A::kSize);
  if (at > table.size || size > table.size - at) return nullptr;
  return table.data + at;
}

bool GetAttributeFlag(const AttributeTableView& table, std::uint32_t index) {
  const std::uint8_t* entry = Entry(table, index);
  return entry != nullptr && (entry[A::kFlags] & 1u) != 0;
}

std::int32_t FindAttribute(const AttributeTableView& table, const char* name) {
  if (name == nullptr) return -1;
  const std::uint32_t count = GetAttributeCount(table);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* found = GetAttributeName(table, i);
    if (found != nullptr && std::strcmp(found, name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool GetAttributeByte(const AttributeTableView& table, std::uint32_t index, std::uint32_t item,
                      std::uint8_t& out) {
  const std::uint8_t* data = GetAttributeData(table, index);
  const std::uint32_t stride = GetAttributeStride(table, index);
  if (data == nullptr || stride == 0) return false;
  const std::uint64_t at = std::uint64_t{item} * stride;
  if (at >= GetAttributeSize(table, index)) return false;
  out = data[at];
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
