#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {

// Column type codes of the data sheets, and how many bytes each takes in a
// row of fixed size.
enum ExcelColumnType : std::uint8_t {
  kColumnNone = 0,
  kColumnBool = 1,
  kColumnS8 = 2,
  kColumnU8 = 3,
  kColumnS16 = 4,
  kColumnU16 = 5,
  kColumnS32 = 6,
  kColumnU32 = 7,
  kColumnF16 = 8,
  kColumnFloat = 9,
  kColumnString = 10,
  kColumnBinary = 11,
};

// Size a "str" or "bin" column adds to the row size: it makes the sum zero
// or negative, which marks the sheet's rows as variable in size.
constexpr std::int32_t kVariableColumnSize = static_cast<std::int32_t>(0xFFF00000u);
// Column index entry of a column id without a physical column.
constexpr std::uint8_t kNoColumn = 255;

// Code of a type name; an unknown name gives kColumnNone.
std::uint8_t ColumnTypeFromName(const Yorb::Misc::Utf8String& name);
// Bytes the type takes in a fixed-size row (kVariableColumnSize for "str"
// and "bin").
std::int32_t ColumnTypeSize(std::uint8_t type);
// The sheets' half float: 0 for 0, else sign << 31 | ((h & 0x7FFF) << 13) +
// 0x38000000, with no special cases.
std::uint32_t SheetHalfToFloatBits(std::uint16_t half);

}  // namespace Component::Excel
