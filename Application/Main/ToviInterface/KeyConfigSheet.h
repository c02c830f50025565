#pragma once

// The data sheet "key_config" as the key configuration reads it: its row
// ranges (one per slot) and its rows of twelve cells, and the binding table
// the rows make.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/KeyConfigTable.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Main::ToviInterface {

// The sheet's name in the data-sheet module.
inline constexpr const char* kKeyConfigSheetName = "key_config";
// The cell text of columns 0, 3 and 4 that means "as the row above" (0 and
// 3) or "none" (4).
inline constexpr const char* kKeyConfigSameAsAbove = "**";
inline constexpr std::size_t kKeyConfigSlotCount = 2;

// One row, by column: 0 group mark, 1 category, 2 kind, 3 key text, 4
// modifiers, 5 is-up, 6 is-repeat, 7 handled-events-too, 8 command name, 9
// parameter kind, 10 parameter text, 11 show-anchor.
struct KeyConfigRow {
  std::string group;
  std::int32_t category = 0;
  std::int32_t kind = 0;
  std::string key;
  std::string modifiers;
  std::int32_t isUp = 0;
  std::uint8_t isRepeat = 0;
  std::uint8_t handledEventsToo = 0;
  std::string command;
  std::int32_t parameterKind = 0;
  std::string parameter;
  std::uint8_t showAnchor = 0;
};

// The loaded sheet.
class KeyConfigSheet {
 public:
  virtual ~KeyConfigSheet() = default;
  // True while any part of the sheet is still being read.
  virtual bool IsLoading() const = 0;
  // (first row id, row count) pairs, in sheet order.
  virtual std::vector<std::uint32_t> GetRowRanges() const = 0;
  // The row, or none when the sheet has no row of that id.
  virtual std::optional<KeyConfigRow> GetRow(std::uint32_t id) = 0;
};

// Where the configuration finds its sheet and the data's language.
class KeyConfigSheetSource {
 public:
  virtual ~KeyConfigSheetSource() = default;
  // Null while the sheet is not loaded or has no row range yet.
  virtual KeyConfigSheet* FindSheet() = 0;
  // The data-sheet language (3 is French).
  virtual std::int32_t GetLanguage() const = 0;
};

// What the rows of one sheet made, slot by slot, and the rows passed over.
struct KeyConfigTables {
  std::array<KeyConfigGroups, kKeyConfigSlotCount> slots;
  // "row <id>: <why>" for every row that was not taken.
  std::vector<std::string> skipped;
};

// The binding tables of the sheet's first two ranges. A row starts a group
// unless column 0 is "**", a binding unless column 3 is "**", and always adds
// a command. A range that does not start with a group and a binding has
// them started; a missing row is passed over; ranges past the second are
// ignored; both listed in `skipped`.
KeyConfigTables BuildKeyConfigTables(KeyConfigSheet& sheet);

// The command a row adds: its name, the parameter kind, the parameters read
// from the parameter text (kind 1 one number; kind 2 two numbers split at
// ",", empty pieces skipped, a missing one 0) and show-anchor.
KeyConfigCommand KeyConfigCommandOfRow(const KeyConfigRow& row);

// The sheet of the data-sheet module, read through the module's sheets.
class ExcelKeyConfigSheetSource final : public KeyConfigSheetSource {
 public:
  // `sheets` may be null (no sheet ever); it must outlive the source.
  explicit ExcelKeyConfigSheetSource(Component::Excel::ExcelModuleInterface* sheets);
  ~ExcelKeyConfigSheetSource() override;
  ExcelKeyConfigSheetSource(const ExcelKeyConfigSheetSource&) = delete;
  ExcelKeyConfigSheetSource& operator=(const ExcelKeyConfigSheetSource&) = delete;

  KeyConfigSheet* FindSheet() override;
  std::int32_t GetLanguage() const override;

 private:
  class View;
  Component::Excel::ExcelModuleInterface* sheets_;
  std::unique_ptr<View> view_;
};

}  // namespace Application::Main::ToviInterface
