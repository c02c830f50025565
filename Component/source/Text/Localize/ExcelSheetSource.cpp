#include "Component/source/Text/Localize/ExcelSheetSource.h"

#include <algorithm>
#include <utility>

#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSubSheet.h"

namespace Component::Text::Localize {

using Yorb::Misc::Utf8String;

namespace {

class ExcelRow : public SheetRow {
 public:
  ExcelRow(Excel::ExcelSheet* sheet, Excel::ExcelHandle* handle) : sheet_(sheet), handle_(handle) {}
  ~ExcelRow() override { handle_->Release(); }

  int GetColumnType(int column) const override {
    if (column < 0 || Entry() == nullptr || !sheet_->HasColumn(static_cast<std::uint32_t>(column)))
      return kColumnNone;
    return sheet_->GetColumnType(static_cast<std::uint32_t>(column));
  }
  bool GetInteger(int column, std::int64_t* value) const override {
    switch (GetColumnType(column)) {
      case Excel::kColumnS8:
      case Excel::kColumnS16:
      case Excel::kColumnS32:
        *value = Entry()->GetInt(static_cast<std::uint32_t>(column));
        return true;
      case Excel::kColumnBool:
      case Excel::kColumnU8:
      case Excel::kColumnU16:
      case Excel::kColumnU32:
        *value = Entry()->GetUInt(static_cast<std::uint32_t>(column));
        return true;
      default:
        return false;
    }
  }
  bool GetText(int column, Utf8String* text) const override {
    if (GetColumnType(column) != Excel::kColumnString) return false;
    *text = Entry()->GetText(static_cast<std::uint32_t>(column));
    return true;
  }

 private:
  const Excel::ExcelEntry* Entry() const { return handle_->GetValue(); }
  Excel::ExcelSheet* sheet_;
  Excel::ExcelHandle* handle_;
};

}  // namespace

class ExcelSheetSource::SheetView : public Sheet {
 public:
  explicit SheetView(Excel::ExcelSheet* sheet) : sheet_(sheet) {}
  Excel::ExcelSheet* GetSheet() const { return sheet_; }

  std::unique_ptr<SheetRow> GetRow(int id) override {
    if (id < 0) return nullptr;
    Excel::ExcelHandle* handle = sheet_->GetEntry(static_cast<std::uint32_t>(id));
    if (handle == nullptr) return nullptr;
    if (handle->GetValue() == nullptr) {
      handle->Release();
      return nullptr;
    }
    return std::make_unique<ExcelRow>(sheet_, handle);
  }
  int GetColumnOfId(int id) const override {
    return id >= 0 && sheet_->HasColumn(static_cast<std::uint32_t>(id)) ? id : -1;
  }
  int GetDefaultColumn() const override { return sheet_->GetDefaultColumn(); }
  bool GetParam(const char* name, Utf8String* value) const override {
    const Utf8String& text = sheet_->GetParam(Utf8String(name));
    if (text.IsEmpty()) return false;
    *value = text;
    return true;
  }
  // The enabled ids that some block holds, block by block. An enable file
  // may claim any count; only the blocks' rows can exist.
  std::vector<int> GetRowIds() const override {
    std::vector<int> ids;
    const std::vector<std::uint32_t>& enabled = sheet_->GetEnabledRanges();
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const auto& block : sheet_->GetBlocks()) {
      spans.clear();
      const std::int64_t blockFirst = block->GetFirstId();
      const std::int64_t blockEnd = block->GetEndId();
      for (std::size_t i = 0; i + 1 < enabled.size(); i += 2) {
        const std::int64_t first = std::max<std::int64_t>(enabled[i], blockFirst);
        const std::int64_t end = std::min<std::int64_t>(std::int64_t{enabled[i]} + enabled[i + 1], blockEnd);
        if (first < end) spans.emplace_back(first, end);
      }
      // Overlapping enabled ranges list an id once.
      std::sort(spans.begin(), spans.end());
      std::int64_t next = blockFirst;
      for (const auto& [first, end] : spans) {
        for (std::int64_t id = std::max(first, next); id < end; ++id) ids.push_back(static_cast<int>(id));
        next = std::max(next, end);
      }
    }
    return ids;
  }

 private:
  Excel::ExcelSheet* sheet_;
};

ExcelSheetSource::ExcelSheetSource(Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}
ExcelSheetSource::~ExcelSheetSource() = default;

Sheet* ExcelSheetSource::FindSheet(const Utf8String& name) {
  Excel::ExcelSheet* sheet = sheets_ != nullptr ? sheets_->GetSheet(name) : nullptr;
  if (sheet == nullptr) return nullptr;
  std::unique_ptr<SheetView>& view = views_[name];
  // A sheet read again after a language change is a new object.
  if (view == nullptr || view->GetSheet() != sheet) view = std::make_unique<SheetView>(sheet);
  return view.get();
}

int ExcelSheetSource::GetLanguage() const {
  const std::int32_t* language = sheets_ != nullptr ? sheets_->GetLanguage() : nullptr;
  return language != nullptr ? *language : 0;
}

}  // namespace Component::Text::Localize
