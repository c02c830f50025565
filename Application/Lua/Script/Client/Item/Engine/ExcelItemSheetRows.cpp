#include "Application/Lua/Script/Client/Item/Engine/ExcelItemSheetRows.h"

#include <memory>
#include <vector>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Lua::Script::Client::Item::Engine {

namespace {

constexpr std::uint32_t kClassPathColumn = 0;
constexpr std::uint32_t kMaxStackColumn = 1;
constexpr std::uint32_t kRareColumn = 2;

// Whether a (first, count) range holds the id; computed in 64 bits so a
// range at the top of the id space does not wrap.
bool RangeHolds(std::uint32_t first, std::uint32_t count, std::uint32_t id) {
  return count != 0 && id >= first && std::uint64_t{id} < std::uint64_t{first} + count;
}

}  // namespace

ItemSheetRows::Lookup ExcelItemSheetRows::Find(std::uint32_t catalogId, ItemSheetRow& row) {
  Component::Excel::ExcelSheet* sheet =
      sheets_ != nullptr ? sheets_->GetSheet(Yorb::Misc::Utf8String(kItemSheetName)) : nullptr;
  if (sheet == nullptr || sheet->IsLoading()) return Lookup::kNotReady;
  const std::vector<std::uint32_t>& ranges = sheet->GetEnabledRanges();
  bool inRange = false;
  for (std::size_t i = 0; i + 1 < ranges.size() && !inRange; i += 2)
    inRange = RangeHolds(ranges[i], ranges[i + 1], catalogId);
  if (!inRange) return Lookup::kNoRange;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(catalogId);
  if (handle == nullptr) return Lookup::kNotLoaded;
  // The handle goes back however the row is read.
  const std::unique_ptr<Component::Excel::ExcelHandle, void (*)(Component::Excel::ExcelHandle*)> held(
      handle, [](Component::Excel::ExcelHandle* h) { h->Release(); });
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  if (entry == nullptr || !entry->IsLoaded()) return Lookup::kNotLoaded;
  row.classPath = sheet->HasColumn(kClassPathColumn) ? entry->GetText(kClassPathColumn).GetBuffer() : "";
  row.maxStack = sheet->HasColumn(kMaxStackColumn) ? entry->GetInt(kMaxStackColumn) : 0;
  row.rare = sheet->HasColumn(kRareColumn) ? static_cast<std::uint8_t>(entry->GetUInt(kRareColumn)) : 0;
  return Lookup::kFound;
}

}  // namespace Application::Lua::Script::Client::Item::Engine
