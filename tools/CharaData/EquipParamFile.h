#pragma once

// Writers of the equipment rule table ("EquipParam") and of a cut data
// set's motion list (".lst").

#include <cstdint>
#include <string>
#include <vector>

namespace CharaDataFiles {

using ByteVector = std::vector<std::uint8_t>;

// The list writer's byte shift, added to every byte (modulo 256).
inline constexpr std::uint8_t kCutListShift = 0x2B;

struct EquipParamDescription {
  std::uint8_t kind = 2;                        // the kind byte before the table
  std::vector<std::uint8_t> widths;             // bits per column, 0..8
  std::vector<std::vector<std::uint8_t>> rows;  // one value per column (missing values are 0)
  // Bytes per row; 0 = the least that holds the widths.
  std::uint16_t rowSize = 0;
};

// Kind byte and three zero bytes, then the big-endian header (row count, row
// size, column count), the widths and the rows, each row's values packed
// most significant bit first and continuously across columns; values are
// cut to their width.
ByteVector WriteEquipParam(const EquipParamDescription& description);

// Every name followed by one space, every byte shifted.
ByteVector WriteCutList(const std::vector<std::string>& names);

}  // namespace CharaDataFiles
