#pragma once

// The writer of unpacked string tables (the layout is described, and read,
// in yorb/StringTable/StringTableRecords.h), and the text form the project
// keeps the tables in: UTF-8 lines "id<TAB>text", with \n, \r, \t and \\ as
// escapes in the text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace StringTable {

struct StringTableEntry {
  std::uint16_t id = 0;
  std::u16string text;
};

// Longest text a record can hold (its length field is 16 bits).
constexpr std::size_t kMaxTextUnits = (0xFFFF - 4) / 2 - 1;

// The table bytes for the entries, in their order. False (with `error`) when
// a text is longer than kMaxTextUnits or holds a zero unit.
bool BuildStringTable(const std::vector<StringTableEntry>& entries, std::vector<std::uint8_t>* out,
                      std::string* error);

// Parses the text form. Blank lines and lines starting with '#' are skipped; a
// UTF-8 byte-order mark and CR line ends are allowed. Ids are 0-65535 and each
// may appear once. False with "line N: ..." in `error` on the first fault.
bool ParseStringTableText(std::string_view text, std::vector<StringTableEntry>* entries, std::string* error);

// The text form of the entries (escapes applied), as ParseStringTableText reads it.
std::string FormatStringTableText(const std::vector<StringTableEntry>& entries);

// Text file -> PEX resource, as the build does it. False with `error` on failure.
bool EncodeStringTableText(std::string_view text, std::vector<std::uint8_t>* resource, std::string* error);

}  // namespace StringTable
