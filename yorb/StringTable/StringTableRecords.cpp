#include "yorb/StringTable/StringTableRecords.h"

namespace Yorb::StringTable {

namespace {

std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool ReadStringTable(const std::uint8_t* data, std::size_t size, std::map<int, std::u16string>* texts) {
  std::size_t offset = 16;
  for (;;) {
    if (offset + 2 > size) return false;  // no terminating record
    std::uint16_t length = GetU16(data + offset);
    if (length == 0) return true;
    if (length < 4 || offset + length > size) return false;
    std::uint16_t id = GetU16(data + offset + 2);
    std::u16string text;
    for (std::size_t at = offset + 4; at + 1 < offset + length; at += 2) {
      char16_t unit = GetU16(data + at);
      if (unit == 0) break;
      text.push_back(unit);
    }
    (*texts)[id] = std::move(text);
    offset += length;
  }
}

}  // namespace Yorb::StringTable
