#include "tools/LayoutData/UnitTreeRecordWriter.h"

#include <cstring>
#include <stdexcept>

namespace Tools::LayoutData {

std::uint32_t LayoutImageBytes::Append(std::size_t size, std::uint32_t alignment) {
  while (bytes_.size() % alignment != 0) bytes_.push_back(0);
  if (bytes_.size() + size > 0xFFFFFFFFu) throw std::length_error("layout image beyond 4 GiB");
  const auto at = static_cast<std::uint32_t>(bytes_.size());
  bytes_.resize(bytes_.size() + size, 0);
  return at;
}

void LayoutImageBytes::PutU32(std::uint32_t at, std::uint32_t value) {
  if (at + 4u > bytes_.size()) throw std::out_of_range("layout image slot outside");
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void LayoutImageBytes::PutF32(std::uint32_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(at, bits);
}

void LayoutImageBytes::PutPointer(std::uint32_t slot, std::uint32_t target) {
  PutU32(slot, target);
  slots_.push_back(slot);
}

std::uint32_t LayoutImageBytes::AppendText(const std::string& text) {
  const std::uint32_t at = Append(text.size() + 1, 1);
  std::memcpy(bytes_.data() + at, text.c_str(), text.size() + 1);
  return at;
}

std::uint32_t LayoutImageBytes::AppendVector(const float (&v)[3]) {
  const std::uint32_t at = Append(12);
  for (int i = 0; i < 3; ++i) PutF32(at + 4 * i, v[i]);
  return at;
}

namespace {
void WriteTransform(LayoutImageBytes& image, std::uint32_t at, const float (&t)[3], const float (&r)[3],
                    const float (&s)[3]) {
  for (int i = 0; i < 3; ++i) image.PutF32(at + 4 * i, t[i]);
  image.PutPointer(at + 12, image.AppendVector(r));
  image.PutPointer(at + 16, image.AppendVector(s));
}
}  // namespace

std::uint32_t LayoutImageBytes::SharedText(const std::string& text) {
  if (text.empty()) return 0;
  auto found = texts_.find(text);
  if (found != texts_.end()) return found->second;
  const std::uint32_t at = AppendText(text);
  texts_.emplace(text, at);
  return at;
}

void WriteUnitRecord(LayoutImageBytes& image, std::uint32_t at, const UnitDescription& unit,
                     const RecordResolver& records) {
  WriteTransform(image, at, unit.translation, unit.rotation, unit.scale);
  image.PutI32(at + 40, unit.unitId);
  if (!unit.members.empty()) {
    const std::uint32_t members = image.Append(kUnitMemberRecordSize * unit.members.size());
    image.PutPointer(at + 32, members);
    image.PutI32(at + 36, static_cast<std::int32_t>(unit.members.size()));
    for (std::size_t i = 0; i < unit.members.size(); ++i) {
      const UnitMemberDescription& m = unit.members[i];
      const auto record = static_cast<std::uint32_t>(members + i * kUnitMemberRecordSize);
      WriteTransform(image, record, m.translation, m.rotation, m.scale);
      image.PutPointer(record + 20, image.AppendText(m.id));
      std::uint32_t definition = m.definition;
      if (definition == 0 && m.definitionRecord >= 0 && records) definition = records(m.definitionRecord);
      if (definition != 0) image.PutPointer(record + 24, definition);
      image.PutU32(record + 28, m.memberId);
    }
  }
  if (!unit.children.empty()) {
    const std::uint32_t children = image.Append(kUnitRecordSize * unit.children.size());
    image.PutPointer(at + 20, children);
    image.PutI32(at + 24, static_cast<std::int32_t>(unit.children.size()));
    for (std::size_t i = 0; i < unit.children.size(); ++i)
      WriteUnitRecord(image, static_cast<std::uint32_t>(children + i * kUnitRecordSize), unit.children[i],
                      records);
  }
}

std::uint32_t WriteMemberOverrides(LayoutImageBytes& image,
                                   const std::vector<MemberOverrideDescription>& entries) {
  if (entries.empty()) return 0;
  const std::uint32_t at = image.Append(kMemberOverrideSize * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto entry = static_cast<std::uint32_t>(at + i * kMemberOverrideSize);
    if (entries[i].baseTypeData != 0) image.PutPointer(entry, entries[i].baseTypeData);
    image.PutByte(entry + 4, entries[i].flags);
    image.PutByte(entry + 5, entries[i].followMode);
    image.PutU32(entry + 8, entries[i].memberId);
  }
  return at;
}

}  // namespace Tools::LayoutData
