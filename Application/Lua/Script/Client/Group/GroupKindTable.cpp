#include "Application/Lua/Script/Client/Group/GroupKindTable.h"

#include <cstring>

namespace Application::Lua::Script::Client::Group {

namespace {

enum Column : int {
  kColumn0 = 0,
  kKeepEmpty = 1,
  kClassText = 3,
  kMemberVisibility = 6,
  kOutsiderVisibility = 7,
  kFirstWorkSize = 16,
  kFirstFlag = 20,
  kFirstValue = 24,
};

std::int32_t Number(const GroupKindSheet::Row& row, int column) {
  auto it = row.numbers.find(column);
  return it == row.numbers.end() ? 0 : it->second;
}

bool IsClassCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void GroupKindTable::Load() {
  if (sheet_ == nullptr) return;
  if (!opened_) {
    if (!sheet_->Open()) return;
    opened_ = true;
  }
  if (sheet_->IsLoading()) return;
  for (const auto& [first, count] : sheet_->RowRanges()) {
    for (std::int32_t id = first; count > 0 && id < first + count; ++id) {
      if (id <= lastRow_) continue;
      std::optional<GroupKindSheet::Row> row = sheet_->FetchRow(id);
      if (!row) return;
      lastRow_ = id;
      kinds_.emplace(static_cast<std::uint32_t>(id), FromRow(*row));
    }
  }
  sheet_->Close();
  sheet_ = nullptr;
  lastRow_ = -1;
}

const GroupKindInfo* GroupKindTable::Get(std::uint32_t kind) const {
  auto it = kinds_.find(kind);
  return it == kinds_.end() ? nullptr : &it->second;
}

bool GroupKindTable::HasSharedWork(const GroupKindInfo& info) {
  for (std::int32_t size : info.workSizes) {
    if (size > 0) return true;
  }
  return false;
}

Yorb::Misc::Utf8String GroupKindTable::ClassNameOf(const Yorb::Misc::Utf8String& path) {
  const char* text = path.GetBuffer();
  const char* slash = std::strrchr(text, '/');
  return Yorb::Misc::Utf8String(slash == nullptr ? text : slash + 1);
}

Yorb::Misc::Utf8String GroupKindTable::MakeClassPath(const Yorb::Misc::Utf8String& text) {
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  if (length == 0) return {};
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!IsClassCharacter(bytes[i])) return {};
  }
  Yorb::Misc::Utf8String path(kGroupScriptFolder);
  path += text;
  return path;
}

GroupKindInfo GroupKindTable::FromRow(const GroupKindSheet::Row& row) {
  GroupKindInfo info;
  info.column0 = Number(row, kColumn0);
  for (int i = 0; i < 4; ++i) {
    info.workSizes[i] = Number(row, kFirstWorkSize + i);
    info.values[i] = static_cast<std::uint16_t>(Number(row, kFirstValue + i));
    info.flags[i] = static_cast<std::uint8_t>(Number(row, kFirstFlag + i));
  }
  info.memberVisibility = static_cast<std::uint8_t>(Number(row, kMemberVisibility));
  info.outsiderVisibility = static_cast<std::uint8_t>(Number(row, kOutsiderVisibility));
  info.keepEmpty = static_cast<std::uint8_t>(Number(row, kKeepEmpty));
  auto text = row.texts.find(kClassText);
  if (text != row.texts.end()) info.classPath = MakeClassPath(text->second);
  info.className = ClassNameOf(info.classPath);
  return info;
}

}  // namespace Application::Lua::Script::Client::Group
