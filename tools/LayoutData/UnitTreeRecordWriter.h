#pragma once

// Writes the unit-tree records of a layout image: nested units with their
// transforms, members (each naming its base object's definition record) and
// the member override entries of a unit-tree instance record. Pointer slots
// hold image offsets (0 = none).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tools::LayoutData {

// An image being written: bytes, and the offset of every pointer slot (the
// layout writer appends them as the relocation table). The one image builder
// of every layout record writer.
class LayoutImageBytes {
 public:
  // The image starts with `reserved` zero bytes, so that no record lies at offset 0.
  explicit LayoutImageBytes(std::uint32_t reserved = 16) : bytes_(reserved, 0) {}

  // Appends `size` zero bytes at the next multiple of `alignment`; their offset.
  std::uint32_t Append(std::size_t size, std::uint32_t alignment = 4);
  void PutU32(std::uint32_t at, std::uint32_t value);
  void PutI32(std::uint32_t at, std::int32_t value) { PutU32(at, static_cast<std::uint32_t>(value)); }
  void PutF32(std::uint32_t at, float value);
  void PutByte(std::uint32_t at, std::uint8_t value) { bytes_.at(at) = value; }
  // Writes the target offset into the 4-byte slot and lists the slot.
  void PutPointer(std::uint32_t slot, std::uint32_t target);
  // Appends a zero-terminated text; its offset.
  std::uint32_t AppendText(const std::string& text);
  // Appends three floats; their offset.
  std::uint32_t AppendVector(const float (&v)[3]);
  // A text written once however often it is asked for; 0 for empty text.
  std::uint32_t SharedText(const std::string& text);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  const std::vector<std::uint32_t>& PointerSlots() const { return slots_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> slots_;
  std::map<std::string, std::uint32_t> texts_;
};

struct UnitMemberDescription {
  float translation[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  std::string id;
  std::uint32_t definition = 0;  // offset of the base object's definition record; 0 = none
  // Or the definition as a record of the layout writer (its index; -1 = none).
  std::int32_t definitionRecord = -1;
  std::uint32_t memberId = 0;
};

struct UnitDescription {
  float translation[3] = {0, 0, 0};
  float rotation[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  std::int32_t unitId = 0;
  std::vector<UnitMemberDescription> members;
  std::vector<UnitDescription> children;
};

struct MemberOverrideDescription {
  std::uint32_t baseTypeData = 0;
  std::uint8_t flags = 0x05;  // visible, built when resources are bound
  std::uint8_t followMode = 0;
  std::uint32_t memberId = 0;
};

inline constexpr std::uint32_t kUnitRecordSize = 48;
inline constexpr std::uint32_t kUnitMemberRecordSize = 48;
inline constexpr std::uint32_t kMemberOverrideSize = 12;

// Image offset of a layout writer's record by index (0 when unknown).
using RecordResolver = std::function<std::uint32_t(std::int32_t)>;

// Writes the unit into the 48 bytes at `at` (already appended) and its
// members and children after the current end; members naming a writer's
// record are resolved through `records`.
void WriteUnitRecord(LayoutImageBytes& image, std::uint32_t at, const UnitDescription& unit,
                     const RecordResolver& records = {});
// Appends the entries; their offset (0 for none).
std::uint32_t WriteMemberOverrides(LayoutImageBytes& image,
                                   const std::vector<MemberOverrideDescription>& entries);

}  // namespace Tools::LayoutData
