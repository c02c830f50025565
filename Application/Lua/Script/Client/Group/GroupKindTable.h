#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Group {

inline constexpr char kGroupSheet[] = "_group";
inline constexpr char kGroupScriptFolder[] = "/Group/";

// One row of the "_group" sheet: what a group kind is.
struct GroupKindInfo {
  std::int32_t column0 = 0;
  std::array<std::int32_t, 4> workSizes{};
  std::array<std::uint16_t, 4> values{};
  std::uint8_t memberVisibility = 0;
  std::uint8_t outsiderVisibility = 0;
  std::uint8_t keepEmpty = 0;
  std::array<std::uint8_t, 4> flags{};
  // "/Group/" and the sheet's class text; empty when the text is refused.
  Yorb::Misc::Utf8String classPath;
  // The part of the path after its last '/': the group control's class,
  // made once with the path so that a new group copies no text.
  Yorb::Misc::Utf8String className;
};

// The "_group" sheet as the kind table reads it, row by row.
class GroupKindSheet {
 public:
  struct Row {
    // Columns by number; a missing column reads 0 or empty.
    std::map<int, std::int32_t> numbers;
    std::map<int, Yorb::Misc::Utf8String> texts;
  };

  virtual ~GroupKindSheet() = default;
  // False while the sheet is not available yet.
  virtual bool Open() = 0;
  virtual bool IsLoading() const = 0;
  // Pairs (first row id, row count).
  virtual std::vector<std::pair<std::int32_t, std::int32_t>> RowRanges() const = 0;
  // Nothing while the row is not available yet.
  virtual std::optional<Row> FetchRow(std::int32_t id) = 0;
  virtual void Close() = 0;
};

// The group kinds, loaded step by step from the sheet on every update until
// every row has been read.
class GroupKindTable {
 public:
  explicit GroupKindTable(GroupKindSheet* sheet) : sheet_(sheet) {}

  void Load();
  bool IsLoaded() const { return sheet_ == nullptr; }
  // Null for a kind the sheet does not have.
  const GroupKindInfo* Get(std::uint32_t kind) const;
  std::size_t Size() const { return kinds_.size(); }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const auto& [kind, info] : kinds_) visit(kind, info);
  }

  static bool HasSharedWork(const GroupKindInfo& info);
  static bool IsMemberVisible(const GroupKindInfo& info) { return info.memberVisibility == 15; }
  static bool IsOutsiderVisible(const GroupKindInfo& info) { return info.outsiderVisibility == 15; }
  static bool KeepsEmpty(const GroupKindInfo& info) { return info.keepEmpty != 0; }
  static const Yorb::Misc::Utf8String& ClassPath(const GroupKindInfo& info) { return info.classPath; }
  static const Yorb::Misc::Utf8String& ClassName(const GroupKindInfo& info) { return info.className; }
  // The part of a path after its last '/'.
  static Yorb::Misc::Utf8String ClassNameOf(const Yorb::Misc::Utf8String& path);
  // "/Group/" and the text, or empty when the text holds anything but
  // letters, digits and '_' (it names a script file).
  static Yorb::Misc::Utf8String MakeClassPath(const Yorb::Misc::Utf8String& text);
  static GroupKindInfo FromRow(const GroupKindSheet::Row& row);

 private:
  GroupKindSheet* sheet_;
  bool opened_ = false;
  std::int32_t lastRow_ = 0;
  std::map<std::uint32_t, GroupKindInfo> kinds_;
};

}  // namespace Application::Lua::Script::Client::Group
