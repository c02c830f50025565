#include "Application/Main/ToviInterface/KeyConfigSheet.h"

#include <memory>
#include <string_view>

#include "Application/Main/ToviInterface/KeyConfigMarkup.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Main::ToviInterface {

namespace {

// Columns of the sheet.
enum KeyConfigColumn : std::uint32_t {
  kColumnGroup = 0,
  kColumnCategory = 1,
  kColumnKind = 2,
  kColumnKey = 3,
  kColumnModifiers = 4,
  kColumnIsUp = 5,
  kColumnIsRepeat = 6,
  kColumnHandledEventsToo = 7,
  kColumnCommand = 8,
  kColumnParameterKind = 9,
  kColumnParameter = 10,
  kColumnShowAnchor = 11,
};

std::string TextOf(const Yorb::Misc::Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

KeyConfigBinding BindingOfRow(const KeyConfigRow& row) {
  KeyConfigBinding binding;
  binding.category = row.category;
  binding.kind = row.kind;
  binding.key = row.key;
  if (row.modifiers != kKeyConfigSameAsAbove) {
    binding.modifiers = row.modifiers;
  }
  binding.isUp = row.isUp;
  binding.isRepeat = row.isRepeat;
  binding.handledEventsToo = row.handledEventsToo;
  return binding;
}

void Skip(KeyConfigTables& tables, std::uint32_t id, const char* why) {
  tables.skipped.push_back("row " + std::to_string(id) + ": " + why);
}

}  // namespace

KeyConfigCommand KeyConfigCommandOfRow(const KeyConfigRow& row) {
  KeyConfigCommand command;
  command.name = row.command;
  command.parameterKind = row.parameterKind;
  command.showAnchor = row.showAnchor;
  switch (static_cast<KeyConfigParameterKind>(row.parameterKind)) {
    case KeyConfigParameterKind::kOne:
      command.first = ParseKeyConfigInteger(row.parameter);
      break;
    case KeyConfigParameterKind::kTwo: {
      std::vector<std::string_view> numbers;
      for (const std::string_view piece : SplitKeepingEmpty(row.parameter, ',')) {
        if (!piece.empty()) {
          numbers.push_back(piece);
        }
      }
      // A text with fewer than two numbers gives 0 for the missing ones.
      command.first = numbers.empty() ? 0 : ParseKeyConfigInteger(numbers[0]);
      command.second = numbers.size() < 2 ? 0 : ParseKeyConfigInteger(numbers[1]);
      break;
    }
    case KeyConfigParameterKind::kNone:
    default:
      break;
  }
  return command;
}

KeyConfigTables BuildKeyConfigTables(KeyConfigSheet& sheet) {
  KeyConfigTables tables;
  const std::vector<std::uint32_t> ranges = sheet.GetRowRanges();
  if (ranges.size() / 2 > kKeyConfigSlotCount) {
    tables.skipped.push_back(std::to_string(ranges.size() / 2 - kKeyConfigSlotCount) +
                             " row ranges past the second ignored");
  }
  for (std::size_t slot = 0; slot < kKeyConfigSlotCount && 2 * slot + 1 < ranges.size(); ++slot) {
    KeyConfigGroups& groups = tables.slots[slot];
    const std::uint64_t first = ranges[2 * slot];
    const std::uint64_t end = first + ranges[2 * slot + 1];
    for (std::uint64_t id64 = first; id64 < end; ++id64) {
      const auto id = static_cast<std::uint32_t>(id64);
      const std::optional<KeyConfigRow> row = sheet.GetRow(id);
      if (!row) {
        Skip(tables, id, "no such row");
        continue;
      }
      const bool sameGroup = row->group == kKeyConfigSameAsAbove;
      if (!sameGroup || groups.empty()) {
        if (sameGroup) {
          Skip(tables, id, "\"**\" group mark without a group above: a group is started");
        }
        groups.emplace_back();
      }
      std::vector<KeyConfigBinding>& bindings = groups.back().bindings;
      const bool sameBinding = row->key == kKeyConfigSameAsAbove;
      if (!sameBinding || bindings.empty()) {
        if (sameBinding) {
          Skip(tables, id, "\"**\" key without a binding above: a binding is started");
        }
        bindings.push_back(BindingOfRow(*row));
      }
      bindings.back().commands.push_back(KeyConfigCommandOfRow(*row));
    }
  }
  return tables;
}

// The module's sheet seen as rows of the key configuration. Rebuilt when
// the module hands out another sheet object (a language change reads the
// sheets again).
class ExcelKeyConfigSheetSource::View final : public KeyConfigSheet {
 public:
  explicit View(Component::Excel::ExcelSheet* sheet) : sheet_(sheet) {}

  Component::Excel::ExcelSheet* GetSheet() const { return sheet_; }

  bool IsLoading() const override { return sheet_->IsLoading(); }
  std::vector<std::uint32_t> GetRowRanges() const override { return sheet_->GetEnabledRanges(); }
  std::optional<KeyConfigRow> GetRow(std::uint32_t id) override {
    Component::Excel::ExcelHandle* handle = sheet_->GetEntry(id);
    if (handle == nullptr) {
      return std::nullopt;
    }
    // The handle goes back however the row is read.
    const std::unique_ptr<Component::Excel::ExcelHandle, void (*)(Component::Excel::ExcelHandle*)> held(
        handle, [](Component::Excel::ExcelHandle* h) { h->Release(); });
    const Component::Excel::ExcelEntry* entry = handle->GetValue();
    if (entry == nullptr || !entry->IsLoaded()) {
      return std::nullopt;
    }
    KeyConfigRow row;
    row.group = TextOf(entry->GetText(kColumnGroup));
    row.category = entry->GetInt(kColumnCategory);
    row.kind = entry->GetInt(kColumnKind);
    row.key = TextOf(entry->GetText(kColumnKey));
    row.modifiers = TextOf(entry->GetText(kColumnModifiers));
    row.isUp = entry->GetInt(kColumnIsUp);
    row.isRepeat = static_cast<std::uint8_t>(entry->GetUInt(kColumnIsRepeat));
    row.handledEventsToo = static_cast<std::uint8_t>(entry->GetUInt(kColumnHandledEventsToo));
    row.command = TextOf(entry->GetText(kColumnCommand));
    row.parameterKind = entry->GetInt(kColumnParameterKind);
    row.parameter = TextOf(entry->GetText(kColumnParameter));
    row.showAnchor = static_cast<std::uint8_t>(entry->GetUInt(kColumnShowAnchor));
    return row;
  }

 private:
  Component::Excel::ExcelSheet* sheet_;
};

ExcelKeyConfigSheetSource::ExcelKeyConfigSheetSource(Component::Excel::ExcelModuleInterface* sheets)
    : sheets_(sheets) {}

ExcelKeyConfigSheetSource::~ExcelKeyConfigSheetSource() = default;

KeyConfigSheet* ExcelKeyConfigSheetSource::FindSheet() {
  Component::Excel::ExcelSheet* sheet =
      sheets_ != nullptr ? sheets_->GetSheet(Yorb::Misc::Utf8String(kKeyConfigSheetName)) : nullptr;
  if (sheet == nullptr) {
    return nullptr;
  }
  if (view_ == nullptr || view_->GetSheet() != sheet) {
    view_ = std::make_unique<View>(sheet);
  }
  return view_.get();
}

std::int32_t ExcelKeyConfigSheetSource::GetLanguage() const {
  const std::int32_t* language = sheets_ != nullptr ? sheets_->GetLanguage() : nullptr;
  return language != nullptr ? *language : Component::Excel::ExcelModuleInterface::kNoLanguage;
}

}  // namespace Application::Main::ToviInterface
