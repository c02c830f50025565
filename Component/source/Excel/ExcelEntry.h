#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {

class ExcelSheet;

// One value of a row. The original kept every value, texts and byte blocks
// included, in a 32-bit slot; a slot here is wide enough for a pointer. Small
// integer types fill only the low bytes: readers take the type's width.
union ExcelValue {
  std::uint32_t bits;
  std::int32_t integer;
  float real;
  const Yorb::Misc::Utf8String* text;       // "str": owned, or the shared empty text
  const std::vector<std::uint8_t>* binary;  // "bin": owned
};

// A loaded row: the values of its physical columns, reached by column id.
class ExcelEntry : public Yorb::Misc::NonCopyable {
 public:
  // Parses a row of `length` bytes. A row whose columns need more bytes than
  // it holds stays not loaded.
  ExcelEntry(const std::uint8_t* row, std::uint32_t length, const ExcelSheet* sheet);
  virtual ~ExcelEntry();

  bool IsLoaded() const { return loaded_; }
  // The slot of a column id; null when the sheet has no such column.
  const ExcelValue* GetColumn(std::uint32_t column) const;
  // Bytes the row took.
  std::uint32_t GetParsedLength() const { return parsed_; }

  // Typed reads of a column (0, 0.0 or the empty text when absent).
  std::int32_t GetInt(std::uint32_t column) const;
  std::uint32_t GetUInt(std::uint32_t column) const;
  float GetFloat(std::uint32_t column) const;
  const Yorb::Misc::Utf8String& GetText(std::uint32_t column) const;
  const std::vector<std::uint8_t>* GetBinary(std::uint32_t column) const;

 private:
  bool Parse(const std::uint8_t* row, std::uint32_t length);

  bool loaded_ = false;
  std::uint32_t parsed_ = 0;
  std::unique_ptr<ExcelValue[]> values_;
  const ExcelSheet* sheet_;
};

}  // namespace Component::Excel
