#include "Application/Lua/Script/Client/BehaviorLog/LogCategoryTable.h"

#include "Component/source/Excel/ExcelCache.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Lua::Script::Client::BehaviorLog {

namespace {
constexpr std::uint16_t kPersonalFirst = 64, kPersonalLast = 79, kRelationalFirst = 80, kRelationalLast = 255;
}  // namespace

LogCategoryTable::LogCategoryTable(Component::Excel::ExcelModuleInterface* sheets,
                                   const LogGroupMembership* groups,
                                   std::function<IndividualIndex()> playerIndex)
    : sheets_(sheets), groups_(groups), playerIndex_(std::move(playerIndex)) {}

void LogCategoryTable::Update() {
  if (lastRow_ == kLoaded || sheets_ == nullptr) return;
  const Yorb::Misc::Utf8String name(kSheetName);
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(name);
  if (sheet == nullptr || sheet->IsLoading()) return;
  const std::vector<std::uint32_t>& ranges = sheet->GetEnabledRanges();
  for (std::size_t r = 0; r + 1 < ranges.size(); r += 2) {
    for (std::uint32_t n = 0; n < ranges[r + 1]; ++n) {
      const std::uint32_t id = ranges[r] + n;
      if (static_cast<std::int64_t>(id) <= lastRow_) continue;
      Component::Excel::ExcelHandle* handle = sheet->GetEntry(id);
      const Component::Excel::ExcelEntry* entry = handle != nullptr ? handle->GetValue() : nullptr;
      if (entry == nullptr || !entry->IsLoaded()) {
        if (handle != nullptr) handle->Release();
        return;  // resumes after the last row read
      }
      lastRow_ = id;
      const auto value = static_cast<std::uint16_t>(entry->GetUInt(kCategoryColumn));
      handle->Release();
      // Ids are kept as 16 bits; the first value of an id stays.
      const auto key = static_cast<std::uint16_t>(id);
      if (value >= kPersonalFirst && value <= kPersonalLast)
        personal_.emplace(key, value);
      else if (value >= kRelationalFirst && value <= kRelationalLast)
        relational_.emplace(key, value);
    }
  }
  sheets_->RemoveSheet(name);
  sheets_ = nullptr;
  lastRow_ = kLoaded;
}

std::uint16_t LogCategoryTable::Lookup(std::uint16_t messageId, IndividualIndex source,
                                       IndividualIndex target) const {
  const IndividualIndex player =
      playerIndex_ ? playerIndex_() : Component::Lua::GameEngine::kInvalidIndividualIndex;
  if (auto it = personal_.find(messageId); it != personal_.end()) {
    return static_cast<std::uint16_t>(it->second + (source == player ? 0 : 1));
  }
  const auto it = relational_.find(messageId);
  if (it == relational_.end()) return 0;
  const std::uint16_t v = it->second;
  const bool targetValid = target != Component::Lua::GameEngine::kInvalidIndividualIndex;
  auto first = [&](IndividualIndex i) { return groups_ != nullptr && groups_->IsInFirstGroup(i); };
  auto linked = [&](IndividualIndex i) { return groups_ != nullptr && groups_->IsInLinkedGroup(i); };
  std::uint16_t offset = 5;
  if (source == player)
    offset = 0;
  else if (target == player)
    offset = 1;
  else if (first(source))
    offset = 2;
  else if (targetValid && first(target))
    offset = 3;
  else if (linked(source) || (targetValid && linked(target)))
    offset = 4;
  return static_cast<std::uint16_t>(v + offset);
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
