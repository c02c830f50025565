#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "yorb/Misc/Utf8String.h"

// The narrow view of the data sheets that the text code reads: sheets by
// name, rows by id, cells by column, the sheet's header parameters and the
// current language. The data-sheet module supplies it through an adapter;
// tests supply tables of their own.
namespace Component::Text::Localize {

// Column types as the data sheets number them.
enum SheetColumnType : int {
  kColumnNone = 0,
  kColumnInt8 = 2,
  kColumnUInt8 = 3,
  kColumnInt16 = 4,
  kColumnUInt16 = 5,
  kColumnInt32 = 6,
  kColumnUInt32 = 7,
  kColumnText = 10,
};

// One row, held until the object is destroyed (which releases it).
class SheetRow {
 public:
  virtual ~SheetRow() = default;
  virtual int GetColumnType(int column) const = 0;
  // A numeric cell; false when the column is missing or not numeric.
  virtual bool GetInteger(int column, std::int64_t* value) const = 0;
  // A text cell as stored (encoded text); false when missing or not text.
  virtual bool GetText(int column, Yorb::Misc::Utf8String* text) const = 0;
};

class Sheet {
 public:
  virtual ~Sheet() = default;
  // Null when the sheet has no row of that id.
  virtual std::unique_ptr<SheetRow> GetRow(int id) = 0;
  // Column index of a column id; -1 when none.
  virtual int GetColumnOfId(int id) const = 0;
  virtual int GetDefaultColumn() const = 0;
  // A header parameter ("NOUN"); false when absent.
  virtual bool GetParam(const char* name, Yorb::Misc::Utf8String* value) const = 0;
  // Every row id in row order.
  virtual std::vector<int> GetRowIds() const = 0;
};

class SheetSource {
 public:
  virtual ~SheetSource() = default;
  // Null when unknown or not loaded; the source keeps ownership.
  virtual Sheet* FindSheet(const Yorb::Misc::Utf8String& name) = 0;
  // 0 Japanese, 1 English, 2 German, 3 French.
  virtual int GetLanguage() const = 0;
};

}  // namespace Component::Text::Localize
