#include "Application/Lua/Script/Client/Group/Engine/ExcelGroupKindSheet.h"

#include <memory>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Lua::Script::Client::Group::Engine {

namespace {

// The columns the kind table reads; column 3 is the class text.
constexpr std::uint32_t kNumberColumns[] = {0, 1, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr std::uint32_t kClassColumn = 3;

}  // namespace

bool ExcelGroupKindSheet::Open() {
  if (sheet_ == nullptr && sheets_ != nullptr)
    sheet_ = sheets_->GetSheet(Yorb::Misc::Utf8String(kGroupSheet));
  return sheet_ != nullptr;
}

bool ExcelGroupKindSheet::IsLoading() const {
  return sheet_ == nullptr || sheet_->IsLoading();
}

std::vector<std::pair<std::int32_t, std::int32_t>> ExcelGroupKindSheet::RowRanges() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  if (sheet_ == nullptr) return ranges;
  const std::vector<std::uint32_t>& enabled = sheet_->GetEnabledRanges();
  for (std::size_t i = 0; i + 1 < enabled.size(); i += 2) {
    ranges.emplace_back(static_cast<std::int32_t>(enabled[i]), static_cast<std::int32_t>(enabled[i + 1]));
  }
  return ranges;
}

std::optional<GroupKindSheet::Row> ExcelGroupKindSheet::FetchRow(std::int32_t id) {
  if (sheet_ == nullptr) return std::nullopt;
  Component::Excel::ExcelHandle* handle = sheet_->GetEntry(static_cast<std::uint32_t>(id));
  if (handle == nullptr) return std::nullopt;
  // The handle goes back however the row is read.
  const std::unique_ptr<Component::Excel::ExcelHandle, void (*)(Component::Excel::ExcelHandle*)> held(
      handle, [](Component::Excel::ExcelHandle* h) { h->Release(); });
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  if (entry == nullptr || !entry->IsLoaded()) return std::nullopt;
  Row row;
  for (std::uint32_t column : kNumberColumns) {
    if (sheet_->HasColumn(column)) row.numbers[static_cast<int>(column)] = entry->GetInt(column);
  }
  if (sheet_->HasColumn(kClassColumn)) row.texts[kClassColumn] = entry->GetText(kClassColumn);
  return row;
}

}  // namespace Application::Lua::Script::Client::Group::Engine
