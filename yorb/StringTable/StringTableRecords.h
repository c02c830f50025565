#pragma once

// The unpacked string table: a 16-byte header ("STRT", 00 01, FF FE, two
// blanks, six zero bytes), then records {u16 length in bytes including this
// 4-byte head, u16 text id, UTF-16LE text with a terminating zero unit},
// ended by a 16-bit zero.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace Yorb::StringTable {

// Reads the records after the header into `texts`, a later id replacing an
// earlier one, until a record length of 0. Reading also stops, answering
// false, at a record that is shorter than its head or runs past the end; the
// records before it are kept. A text ends at its zero unit or at its record's end.
bool ReadStringTable(const std::uint8_t* data, std::size_t size, std::map<int, std::u16string>* texts);

}  // namespace Yorb::StringTable
