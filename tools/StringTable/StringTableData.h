#pragma once

// The unpacked string table: a 16-byte header ("STRT", 00 01, FF FE, two
// blanks, six zero bytes), then records {u16 length in bytes including this
// 4-byte head, u16 text id, UTF-16LE text with a terminating zero unit},
// ended by a 16-bit zero. And the text form the project keeps the tables in:
// UTF-8 lines "id<TAB>text", with \n, \r, \t and \\ as escapes in the text.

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

// Reads the records after the header into `texts`, a later id replacing an
// earlier one, until a record length of 0. Reading also stops, answering
// false, at a record that is shorter than its head or runs past the end; the
// records before it are kept. A text ends at its zero unit or at its record's end.
bool ReadStringTable(const std::uint8_t* data, std::size_t size, std::map<int, std::u16string>* texts);

// Parses the text form. Blank lines and lines starting with '#' are skipped; a
// UTF-8 byte-order mark and CR line ends are allowed. Ids are 0-65535 and each
// may appear once. False with "line N: ..." in `error` on the first fault.
bool ParseStringTableText(std::string_view text, std::vector<StringTableEntry>* entries, std::string* error);

// The text form of the entries (escapes applied), as ParseStringTableText reads it.
std::string FormatStringTableText(const std::vector<StringTableEntry>& entries);

// Text file -> PEX resource, as the build does it. False with `error` on failure.
bool EncodeStringTableText(std::string_view text, std::vector<std::uint8_t>* resource, std::string* error);

}  // namespace StringTable
