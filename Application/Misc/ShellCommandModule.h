#pragma once

// Parses "/" command lines against the command sheet "xtx/_textCommand":
// one row per command (column 0 the target kind, 1 the argument count, 2
// the name every language accepts, 3-10 two names per language 0 to 3,
// each with its "/"). A command's target kind says which sheet names the
// token after it: 1 "xtx/command", 2 "xtx/itemName"; the rows scripts ask
// for are kept loaded in those two sheets.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Component/source/Excel/ExcelLanguageEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
}

namespace Application::Misc {

// A command row as the parser reads it.
struct ShellCommandRow {
  std::int32_t id = -1;
  std::uint8_t targetKind = 0;
  std::uint8_t argCount = 0;
};

// The kept rows of one target sheet.
class ShellTargetKeeper {
 public:
  virtual ~ShellTargetKeeper() = default;
  // False when the row was kept already.
  virtual bool Keep(std::int32_t rowId) = 0;
  virtual bool Release(std::int32_t rowId) = 0;
  virtual void ReleaseAll() = 0;
  // Loads the kept rows still missing.
  virtual void Update() = 0;
  // The first kept row, in row-id order, whose target name equals the
  // bytes of `text`; none when no loaded kept row matches. A view, as the
  // parser hands over words of its line without copying them.
  virtual std::optional<std::int32_t> FindKept(std::string_view text) = 0;
};

// The sheets as the parser reads them.
class ShellCommandSheets {
 public:
  virtual ~ShellCommandSheets() = default;
  // The first loaded command row (row-id order) whose text column equals
  // `name` byte for byte; none when the sheet is missing or no row matches.
  virtual std::optional<ShellCommandRow> FindCommandRow(std::uint8_t column, std::string_view name) = 0;
  // A keeper over the target sheet of the kind (1 or 2) once that sheet is
  // available, null before; it reads target names from the sheet's default
  // text column as the sheet reports it then.
  virtual std::unique_ptr<ShellTargetKeeper> CreateKeeper(std::int32_t targetKind) = 0;
};

// The sheets through the data-sheet module.
class ExcelShellCommandSheets : public ShellCommandSheets {
 public:
  explicit ExcelShellCommandSheets(Component::Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}
  std::optional<ShellCommandRow> FindCommandRow(std::uint8_t column, std::string_view name) override;
  std::unique_ptr<ShellTargetKeeper> CreateKeeper(std::int32_t targetKind) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
};

class ShellCommandModule : public Component::Excel::ExcelLanguageEvent {
 public:
  static constexpr const char* kCommandSheetName = "xtx/_textCommand";
  static constexpr std::int32_t kTargetKinds = 2;
  // Indexed by target kind - 1.
  static constexpr std::array<const char*, kTargetKinds> kTargetSheetNames = {"xtx/command", "xtx/itemName"};
  static constexpr std::uint8_t kCommonNameColumn = 2;
  // Target id of a command without a target kind or a line without a target.
  static constexpr std::int32_t kNoTarget = -1;
  // Target id when the kind has no keeper or no kept row matches.
  static constexpr std::int32_t kTargetNotFound = -2;

  enum ParseResult : std::int32_t { kNotCommand = 0, kCommand = 1, kCommandWithTarget = 2 };

  // `sheets` stays the caller's; `language` the data-sheet module's.
  ShellCommandModule(ShellCommandSheets& sheets, std::int32_t language);
  ~ShellCommandModule() override;

  void OnLanguageChanged(const std::int32_t* current, const std::int32_t* requested) override;
  // Name columns (3, 4), (5, 6), (7, 8), (9, 10) for languages 0-3; -1
  // counts as 1; other values change nothing.
  void SetLanguage(std::int32_t language);
  // Once per main tick: the keepers load what they keep; a kind without a
  // keeper gets one once its sheet is there.
  void Update();

  // The scripts' rows of a target sheet, by the sheet's full name.
  bool KeepRow(const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId);
  bool ReleaseRow(const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId);
  void ReleaseAllRows(const Yorb::Misc::Utf8String& sheetName);

  // The command's row id, or -1.
  std::int32_t FindCommand(const Yorb::Misc::Utf8String& name, std::int32_t& targetKind,
                           std::int32_t& argCount);
  // kNoTarget for a kind of 0 or less, kTargetNotFound without a keeper or
  // a matching kept row.
  std::int32_t FindTarget(const Yorb::Misc::Utf8String& text, std::int32_t targetKind);
  // See ParseResult; commandId -1 for a line that is no known command;
  // targetId kNoTarget when the line holds no token after the command.
  // Arguments are appended; `line` must not be one of them.
  std::int32_t Parse(const Yorb::Misc::Utf8String& line, std::int32_t& commandId, std::int32_t& targetId,
                     std::vector<Yorb::Misc::Utf8String>& arguments);

  std::array<std::uint8_t, 2> GetNameColumns() const { return nameColumns_; }
  bool HasKeeper(std::int32_t targetKind) const;

 private:
  ShellTargetKeeper* KeeperOf(const Yorb::Misc::Utf8String& sheetName);
  std::int32_t FindCommandBytes(std::string_view name, std::int32_t& targetKind, std::int32_t& argCount);
  std::int32_t FindTargetBytes(std::string_view text, std::int32_t targetKind);

  ShellCommandSheets& sheets_;
  std::array<std::uint8_t, 2> nameColumns_{5, 6};
  std::array<std::unique_ptr<ShellTargetKeeper>, kTargetKinds> keepers_;
  // The last line's tokens as views into it, kept for the vector's room.
  std::vector<std::string_view> tokens_;
};

}  // namespace Application::Misc
