#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "tests/Application/Lua/Script/Client/Group/GroupTestSupport.h"

namespace Application::Lua::Script::Client::Group::group_kind_table_test {

using test_support::MemorySheet;

TEST(GroupKindTable, RowRangesGiveTheirKindsAndAHeldBackRowResumesWithoutRereading) {
  MemorySheet sheet;
  sheet.ranges = {{1, 3}, {100, 2}};
  for (std::int32_t id : {1, 2, 3, 100, 101}) sheet.rows[id].texts[3] = "K";
  sheet.heldBack = {3};
  GroupKindTable table(&sheet);
  table.Load();
  EXPECT_EQ(table.Size(), 2u);
  EXPECT_FALSE(table.IsLoaded());
  const int fetchesBefore = sheet.fetches;
  sheet.heldBack.clear();
  table.Load();
  EXPECT_EQ(sheet.fetches - fetchesBefore, 3) << "rows 3, 100 and 101 only";
  EXPECT_TRUE(table.IsLoaded());
  EXPECT_TRUE(sheet.closed);
  for (std::uint32_t kind : {1u, 2u, 3u, 100u, 101u}) EXPECT_NE(table.Get(kind), nullptr) << kind;
  EXPECT_EQ(table.Get(4), nullptr);
}

TEST(GroupKindTable, ASheetNotYetAvailableOrStillLoadingIsTriedAgain) {
  MemorySheet sheet;
  sheet.AddKind(1, "Party");
  sheet.available = false;
  GroupKindTable table(&sheet);
  table.Load();
  sheet.available = true;
  sheet.loading = true;
  table.Load();
  EXPECT_EQ(table.Size(), 0u);
  sheet.loading = false;
  table.Load();
  EXPECT_EQ(table.Size(), 1u);
}

TEST(GroupKindTable, ColumnsAndTheClassPath) {
  GroupKindSheet::Row row;
  row.numbers = {{0, 7},  {1, 1},  {6, 15}, {7, 3},     {16, 0}, {17, 0},
                 {18, 1}, {19, 0}, {20, 9}, {24, 1000}, {27, 4}};
  row.texts[3] = "Party_2";
  const GroupKindInfo info = GroupKindTable::FromRow(row);
  EXPECT_EQ(info.column0, 7);
  EXPECT_TRUE(GroupKindTable::KeepsEmpty(info));
  EXPECT_TRUE(GroupKindTable::IsMemberVisible(info));
  EXPECT_FALSE(GroupKindTable::IsOutsiderVisible(info));
  EXPECT_TRUE(GroupKindTable::HasSharedWork(info)) << "one size of 1 is enough";
  EXPECT_EQ(info.flags[0], 9);
  EXPECT_EQ(info.values[0], 1000);
  EXPECT_EQ(info.values[3], 4);
  EXPECT_STREQ(info.classPath.GetBuffer(), "/Group/Party_2");
  EXPECT_STREQ(GroupKindTable::ClassName(info).GetBuffer(), "Party_2");
  row.numbers[18] = 0;
  EXPECT_FALSE(GroupKindTable::HasSharedWork(GroupKindTable::FromRow(row)));
}

TEST(GroupKindTable, ClassTextsThatCouldLeaveTheScriptFolderAreRefused) {
  struct Case {
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"Party", "/Group/Party"}, {"a_B9", "/Group/a_B9"}, {"../Item/Evil", ""},
      {"Sub/Class", ""},         {"Dot.lua", ""},         {"", ""},
      {"Space X", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GroupKindTable::MakeClassPath(c.text).GetBuffer(), c.path) << c.text;
  }
}

// The class name is made once with the row; it is the part of the path
// after its last '/', as cut from the path on demand, and empty for a
// refused or missing text.
TEST(GroupKindTable, TheRowsClassNameIsThePathsLastPart) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {{"Party", "Party"}, {"x_1", "x_1"}, {"../Evil", ""}, {"", ""}, {nullptr, ""}};
  for (const Case& c : cases) {
    GroupKindSheet::Row row;
    if (c.text != nullptr) row.texts[3] = c.text;
    const GroupKindInfo info = GroupKindTable::FromRow(row);
    EXPECT_STREQ(GroupKindTable::ClassName(info).GetBuffer(), c.name) << (c.text ? c.text : "none");
    EXPECT_STREQ(GroupKindTable::ClassName(info).GetBuffer(),
                 GroupKindTable::ClassNameOf(info.classPath).GetBuffer());
  }
}

}  // namespace Application::Lua::Script::Client::Group::group_kind_table_test
