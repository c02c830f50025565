#include "Component/source/Excel/ExcelColumnType.h"

namespace Component::Excel {

namespace {

struct TypeName {
  const char* name;
  std::uint8_t code;
  std::int32_t size;
};

constexpr TypeName kTypeNames[] = {
    {"bool", kColumnBool, 1},  {"s8", kColumnS8, 1},        {"u8", kColumnU8, 1},
    {"s16", kColumnS16, 2},    {"u16", kColumnU16, 2},      {"s32", kColumnS32, 4},
    {"u32", kColumnU32, 4},    {"f16", kColumnF16, 2},      {"float", kColumnFloat, 4},
    {"str", kColumnString, kVariableColumnSize}, {"bin", kColumnBinary, kVariableColumnSize},
};

constexpr std::uint32_t kHalfExponentBias = 0x38000000u;

}  // namespace

std::uint8_t ColumnTypeFromName(const Yorb::Misc::Utf8String& name) {
  for (const TypeName& type : kTypeNames) {
    if (name.Equals(type.name)) return type.code;
  }
  return kColumnNone;
}

std::int32_t ColumnTypeSize(std::uint8_t type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.code == type) return entry.size;
  }
  return 0;
}

std::uint32_t SheetHalfToFloatBits(std::uint16_t half) {
  if (half == 0) return 0;
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  return sign | ((static_cast<std::uint32_t>(half & 0x7FFFu) << 13) + kHalfExponentBias);
}

}  // namespace Component::Excel
