#include "Application/Misc/ShellCommandModule.h"

#include <string_view>

#include "Application/Misc/ShellTokens.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Excel/ExcelSheetKeeper.h"

namespace Application::Misc {

namespace {

std::string_view BytesOf(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

// The rows of a target sheet that scripts asked for, over the sheet's
// keeper; target names in the column the sheet called its default text
// column when the keeper was made.
class ExcelShellTargetKeeper : public ShellTargetKeeper {
 public:
  ExcelShellTargetKeeper(Component::Excel::ExcelSheetInterface* sheet, std::uint8_t column)
      : keeper_(sheet), column_(column) {}
  bool Keep(std::int32_t rowId) override { return keeper_.Add(rowId); }
  bool Release(std::int32_t rowId) override { return keeper_.Remove(rowId); }
  void ReleaseAll() override { keeper_.ReleaseAll(); }
  void Update() override { keeper_.Update(); }
  std::optional<std::int32_t> FindKept(std::string_view text) override {
    // The keeper answers null both for a row not loaded yet and past its
    // end: the walk counts the kept rows.
    const std::size_t count = keeper_.GetCount();
    std::int32_t id = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const Component::Excel::ExcelEntry* entry = k == 0 ? keeper_.First(&id) : keeper_.Next(&id);
      if (entry != nullptr && BytesOf(entry->GetText(column_)) == text) return id;
    }
    return std::nullopt;
  }

 private:
  Component::Excel::ExcelSheetKeeper keeper_;
  std::uint8_t column_;
};

// The first byte of `line` from `start` on that `set` holds, or -1:
// Utf8String::FindFirstOf for an ASCII line.
int FindFirstOfBytes(const Yorb::Misc::Utf8String& line, std::string_view set, int start) {
  // The set is the next word and the search starts at most a few
  // delimiters before it: comparing with the word's bytes in place costs
  // less than building a table of them for every line.
  const auto size = static_cast<int>(line.GetByteLength());
  const char* const bytes = line.GetBuffer();
  for (int at = start < 0 ? 0 : start; at < size; ++at) {
    const char byte = bytes[at];
    for (const char c : set)
      if (c == byte) return at;
  }
  return -1;
}

}  // namespace

std::optional<ShellCommandRow> ExcelShellCommandSheets::FindCommandRow(std::uint8_t column,
                                                                       std::string_view name) {
  if (sheets_ == nullptr) return std::nullopt;
  Component::Excel::ExcelSheet* sheet =
      sheets_->GetSheet(Yorb::Misc::Utf8String(ShellCommandModule::kCommandSheetName));
  if (sheet == nullptr) return std::nullopt;
  const std::vector<std::uint32_t>& ranges = sheet->GetEnabledRanges();
  for (std::size_t r = 0; r + 1 < ranges.size(); r += 2) {
    for (std::uint32_t id = ranges[r]; id - ranges[r] < ranges[r + 1]; ++id) {
      Component::Excel::ExcelHandle* handle = sheet->GetEntry(id);
      if (handle == nullptr) continue;
      const Component::Excel::ExcelEntry* entry = handle->GetValue();
      std::optional<ShellCommandRow> row;
      if (entry != nullptr && entry->IsLoaded() && BytesOf(entry->GetText(column)) == name) {
        row = ShellCommandRow{static_cast<std::int32_t>(id), static_cast<std::uint8_t>(entry->GetInt(0)),
                              static_cast<std::uint8_t>(entry->GetInt(1))};
      }
      handle->Release();
      if (row.has_value()) return row;
    }
  }
  return std::nullopt;
}

std::unique_ptr<ShellTargetKeeper> ExcelShellCommandSheets::CreateKeeper(std::int32_t targetKind) {
  if (sheets_ == nullptr || targetKind < 1 || targetKind > ShellCommandModule::kTargetKinds) return nullptr;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Yorb::Misc::Utf8String(
      ShellCommandModule::kTargetSheetNames[static_cast<std::size_t>(targetKind - 1)]));
  if (sheet == nullptr) return nullptr;
  return std::make_unique<ExcelShellTargetKeeper>(sheet, sheet->GetDefaultColumn());
}

ShellCommandModule::ShellCommandModule(ShellCommandSheets& sheets, std::int32_t language) : sheets_(sheets) {
  SetLanguage(language);
}

ShellCommandModule::~ShellCommandModule() = default;

void ShellCommandModule::OnLanguageChanged(const std::int32_t* current, const std::int32_t* requested) {
  if (requested != nullptr) {
    SetLanguage(*requested);
  } else if (current != nullptr) {
    SetLanguage(*current);
  }
}

void ShellCommandModule::SetLanguage(std::int32_t language) {
  switch (language) {
    case 0:
      nameColumns_ = {3, 4};
      break;
    case -1:
    case 1:
      nameColumns_ = {5, 6};
      break;
    case 2:
      nameColumns_ = {7, 8};
      break;
    case 3:
      nameColumns_ = {9, 10};
      break;
    default:
      break;
  }
}

void ShellCommandModule::Update() {
  for (std::int32_t kind = 1; kind <= kTargetKinds; ++kind) {
    std::unique_ptr<ShellTargetKeeper>& keeper = keepers_[static_cast<std::size_t>(kind - 1)];
    if (keeper != nullptr) {
      keeper->Update();
    } else {
      keeper = sheets_.CreateKeeper(kind);
    }
  }
}

bool ShellCommandModule::HasKeeper(std::int32_t targetKind) const {
  return targetKind >= 1 && targetKind <= kTargetKinds &&
         keepers_[static_cast<std::size_t>(targetKind - 1)] != nullptr;
}

ShellTargetKeeper* ShellCommandModule::KeeperOf(const Yorb::Misc::Utf8String& sheetName) {
  for (std::size_t kind = 0; kind < keepers_.size(); ++kind)
    if (sheetName == Yorb::Misc::Utf8String(kTargetSheetNames[kind])) return keepers_[kind].get();
  return nullptr;
}

bool ShellCommandModule::KeepRow(const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId) {
  ShellTargetKeeper* keeper = KeeperOf(sheetName);
  return keeper != nullptr && keeper->Keep(rowId);
}

bool ShellCommandModule::ReleaseRow(const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId) {
  ShellTargetKeeper* keeper = KeeperOf(sheetName);
  if (keeper == nullptr) return false;
  keeper->Release(rowId);
  return true;
}

void ShellCommandModule::ReleaseAllRows(const Yorb::Misc::Utf8String& sheetName) {
  if (ShellTargetKeeper* keeper = KeeperOf(sheetName); keeper != nullptr) keeper->ReleaseAll();
}

// Inline: the parse calls it for nearly every line.
inline std::int32_t ShellCommandModule::FindCommandBytes(std::string_view name, std::int32_t& targetKind,
                                                         std::int32_t& argCount) {
  std::optional<ShellCommandRow> row = sheets_.FindCommandRow(kCommonNameColumn, name);
  if (!row.has_value()) row = sheets_.FindCommandRow(nameColumns_[0], name);
  if (!row.has_value()) row = sheets_.FindCommandRow(nameColumns_[1], name);
  if (!row.has_value()) return -1;
  targetKind = row->targetKind;
  argCount = row->argCount;
  return row->id;
}

std::int32_t ShellCommandModule::FindCommand(const Yorb::Misc::Utf8String& name, std::int32_t& targetKind,
                                             std::int32_t& argCount) {
  return FindCommandBytes(BytesOf(name), targetKind, argCount);
}

std::int32_t ShellCommandModule::FindTarget(const Yorb::Misc::Utf8String& text, std::int32_t targetKind) {
  return FindTargetBytes(BytesOf(text), targetKind);
}

std::int32_t ShellCommandModule::FindTargetBytes(std::string_view text, std::int32_t targetKind) {
  if (targetKind <= 0) return kNoTarget;
  // A kind past the two target sheets has no keeper to search.
  if (!HasKeeper(targetKind)) return kTargetNotFound;
  const std::optional<std::int32_t> id = keepers_[static_cast<std::size_t>(targetKind - 1)]->FindKept(text);
  return id.has_value() ? *id : kTargetNotFound;
}

std::int32_t ShellCommandModule::Parse(const Yorb::Misc::Utf8String& line, std::int32_t& commandId,
                                       std::int32_t& targetId,
                                       std::vector<Yorb::Misc::Utf8String>& arguments) {
  using Yorb::Misc::Utf8String;
  std::vector<std::string_view>& tokens = tokens_;
  const bool ascii = SplitShellLine(line, tokens);
  commandId = -1;
  if (tokens.empty() || tokens[0].front() != '/') return kNotCommand;
  const auto text = [](std::string_view token) {
    return Utf8String(token.data(), static_cast<int>(token.size()));
  };
  std::int32_t targetKind = 0;
  std::int32_t argCount = 0;
  commandId = FindCommandBytes(tokens[0], targetKind, argCount);
  if (commandId < 0) {
    commandId = -1;
    return kNotCommand;
  }
  const std::int32_t result = targetKind > 0 ? kCommandWithTarget : kCommand;
  // A line holding only the command names no target; a command without a
  // target kind names none either. The look-ups read the words in place.
  targetId = tokens.size() > 1 && targetKind > 0 ? FindTargetBytes(tokens[1], targetKind) : kNoTarget;
  // Positions are characters; in an ASCII line (nearly every command) they
  // are bytes, and the search and the rest of the line need no walk.
  const auto length = [ascii](std::string_view token) {
    return ascii ? static_cast<int>(token.size())
                 : Utf8String(token.data(), static_cast<int>(token.size())).GetLength();
  };
  int pos = length(tokens[0]);
  std::size_t i = 1;
  for (; static_cast<std::int32_t>(i) < argCount && i < tokens.size(); ++i) {
    pos += length(tokens[i]);
    arguments.emplace_back(tokens[i].data(), static_cast<int>(tokens[i].size()));
  }
  if (i < tokens.size()) {
    if (!ascii) {
      const int from = line.FindFirstOf(text(tokens[i]), pos);
      if (from >= 0) arguments.push_back(line.SubString(from));
    } else if (const int from = FindFirstOfBytes(line, tokens[i], pos); from >= 0) {
      arguments.emplace_back(line.GetBuffer() + from, static_cast<int>(line.GetByteLength()) - from);
    }
  }
  return result;
}

}  // namespace Application::Misc
