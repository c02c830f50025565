#include "Component/source/Excel/ExcelEntry.h"

#include <cstdint>
#include <cstring>

#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "yorb/Crypt/SimpleString.h"

namespace Component::Excel {

namespace {

std::uint32_t ReadLittle(const std::uint8_t* p, std::uint32_t bytes) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return value;
}

// A stored text: scrambled with the string codec when it starts with the
// codec's marker, else plain up to its first NUL.
Yorb::Misc::Utf8String* ReadText(const std::uint8_t* bytes, std::uint32_t length) {
  std::string text;
  if (length > 0 && bytes[0] == Yorb::Crypt::SimpleString::kMarker) {
    text.resize(length);
    const std::int32_t decoded = Yorb::Crypt::SimpleString().Decode(bytes, length, text.data(), length);
    text.resize(decoded > 0 ? static_cast<std::size_t>(decoded) : 0);
  } else {
    text.assign(reinterpret_cast<const char*>(bytes), length);
  }
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  if (text.empty()) return nullptr;
  return new Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()));
}

}  // namespace

ExcelEntry::ExcelEntry(const std::uint8_t* row, std::uint32_t length, const ExcelSheet* sheet)
    : sheet_(sheet) {
  values_ = std::make_unique<ExcelValue[]>(sheet->GetColumnCount());
  for (std::uint32_t i = 0; i < sheet->GetColumnCount(); ++i) values_[i].binary = nullptr;
  loaded_ = Parse(row, length);
}

ExcelEntry::~ExcelEntry() {
  for (std::uint32_t i = 0; i < sheet_->GetColumnCount(); ++i) {
    const std::uint8_t type = sheet_->GetPhysicalType(i);
    if (type == kColumnString && values_[i].text != &Yorb::Misc::Utf8String::Empty) delete values_[i].text;
    if (type == kColumnBinary) delete values_[i].binary;
  }
}

bool ExcelEntry::Parse(const std::uint8_t* row, std::uint32_t length) {
  std::uint32_t at = 0;
  const std::uint32_t columns = sheet_->GetColumnCount();
  // Every text column starts out as the shared empty text, so that a row cut
  // short still leaves readable values.
  for (std::uint32_t i = 0; i < columns; ++i) {
    if (sheet_->GetPhysicalType(i) == kColumnString) values_[i].text = &Yorb::Misc::Utf8String::Empty;
  }
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint8_t type = sheet_->GetPhysicalType(i);
    ExcelValue& value = values_[i];
    switch (type) {
      case kColumnBool:
      case kColumnS8:
      case kColumnU8:
      case kColumnS16:
      case kColumnU16:
      case kColumnS32:
      case kColumnU32:
      case kColumnFloat:
      case kColumnF16: {
        const auto width = static_cast<std::uint32_t>(ColumnTypeSize(type));
        if (row == nullptr || length - at < width || at > length) return false;
        const std::uint32_t raw = ReadLittle(row + at, width);
        value.bits = type == kColumnF16 ? SheetHalfToFloatBits(static_cast<std::uint16_t>(raw)) : raw;
        at += width;
        break;
      }
      case kColumnString:
      case kColumnBinary: {
        if (row == nullptr || at > length || length - at < 2) return false;
        const std::uint32_t n = ReadLittle(row + at, 2);
        if (length - at - 2 < n) return false;
        const std::uint8_t* bytes = row + at + 2;
        if (type == kColumnString) {
          Yorb::Misc::Utf8String* text = ReadText(bytes, n);
          value.text = text != nullptr ? text : &Yorb::Misc::Utf8String::Empty;
        } else {
          value.binary = new std::vector<std::uint8_t>(bytes, bytes + n);
        }
        at += 2 + n;
        break;
      }
      default:
        break;
    }
  }
  parsed_ = at;
  return true;
}

const ExcelValue* ExcelEntry::GetColumn(std::uint32_t column) const {
  const std::uint8_t physical = sheet_->GetPhysicalColumn(column);
  if (physical == kNoColumn || physical >= sheet_->GetColumnCount()) return nullptr;
  return &values_[physical];
}

std::int32_t ExcelEntry::GetInt(std::uint32_t column) const {
  const ExcelValue* value = GetColumn(column);
  if (value == nullptr) return 0;
  switch (sheet_->GetColumnType(column)) {
    case kColumnBool:
    case kColumnU8:
      return static_cast<std::uint8_t>(value->bits);
    case kColumnS8:
      return static_cast<std::int8_t>(value->bits);
    case kColumnS16:
      return static_cast<std::int16_t>(value->bits);
    case kColumnU16:
      return static_cast<std::uint16_t>(value->bits);
    case kColumnS32:
    case kColumnU32:
      return value->integer;
    case kColumnFloat:
    case kColumnF16: {
      // A value from the file may be NaN or beyond the integers: NaN reads as
      // 0 and the rest saturates instead of converting out of range.
      const float real = value->real;
      if (!(real == real)) return 0;
      if (real >= 2147483648.0f) return INT32_MAX;
      if (real <= -2147483648.0f) return INT32_MIN;
      return static_cast<std::int32_t>(real);
    }
    default:
      return 0;
  }
}

std::uint32_t ExcelEntry::GetUInt(std::uint32_t column) const {
  return static_cast<std::uint32_t>(GetInt(column));
}

float ExcelEntry::GetFloat(std::uint32_t column) const {
  const ExcelValue* value = GetColumn(column);
  if (value == nullptr) return 0.0f;
  const std::uint8_t type = sheet_->GetColumnType(column);
  if (type == kColumnFloat || type == kColumnF16) return value->real;
  return static_cast<float>(GetInt(column));
}

const Yorb::Misc::Utf8String& ExcelEntry::GetText(std::uint32_t column) const {
  const ExcelValue* value = GetColumn(column);
  if (value == nullptr || sheet_->GetColumnType(column) != kColumnString || value->text == nullptr) {
    return Yorb::Misc::Utf8String::Empty;
  }
  return *value->text;
}

const std::vector<std::uint8_t>* ExcelEntry::GetBinary(std::uint32_t column) const {
  const ExcelValue* value = GetColumn(column);
  if (value == nullptr || sheet_->GetColumnType(column) != kColumnBinary) return nullptr;
  return value->binary;
}

}  // namespace Component::Excel
