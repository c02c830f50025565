#include "Application/Lua/Script/Client/BehaviorLog/LogCategoryTable.h"

#include <gtest/gtest.h>

#include <set>

#include "Component/source/Excel/ExcelTestSupport.h"

namespace Application::Lua::Script::Client::BehaviorLog::log_category_table_test {

using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
using Yorb::Misc::Utf8String;

constexpr IndividualIndex kPlayer = 0x20000001u;
constexpr IndividualIndex kFriend = 0x20000002u;
constexpr IndividualIndex kAlly = 0x20000003u;
constexpr IndividualIndex kStranger = 0x20000004u;
constexpr IndividualIndex kNone = Component::Lua::GameEngine::kInvalidIndividualIndex;

class Groups : public LogGroupMembership {
 public:
  bool IsInFirstGroup(IndividualIndex index) const override { return index == kFriend; }
  bool IsInLinkedGroup(IndividualIndex index) const override { return index == kAlly; }
};

class LogCategoryTableTest : public ::testing::Test, protected Component::Excel::ExcelTest::SheetFixture {
 protected:
  // The category sheet: rows {id, 0, 0, 0, category} in two blocks, the
  // second above 65535.
  void WriteSheet(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& first,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& second) {
    const std::vector<std::string> types = {"u32", "u32", "u32", "u32", "u32"};
    auto definition = Component::Excel::ExcelTest::Sheet(LogCategoryTable::kSheetName, types,
                                                         {"0", "1", "2", "3", "4"}, "10");
    definition.param = "[SHEET|DEF;1]";
    int block = 0;
    for (const auto* rowsOf : {&first, &second}) {
      std::vector<std::string> rows;
      for (const auto& [id, category] : *rowsOf) {
        using Tools::Sheet::SheetValue;
        rows.push_back(Tools::Sheet::EncodeRow(
            types, {SheetValue::Int(static_cast<int>(id)), SheetValue::Int(0), SheetValue::Int(0),
                    SheetValue::Int(0), SheetValue::Int(static_cast<int>(category))}));
      }
      const std::string file = "/cat" + std::to_string(block++);
      const Tools::Sheet::BlockFiles files = Tools::Sheet::BuildBlock(rows);
      const auto begin = rowsOf->front().first;
      WriteName(file + ".dat", files.data);
      WriteName(file + ".off", files.offsets);
      WriteName(file + ".enable",
                Tools::Sheet::BuildEnable({{begin, static_cast<std::uint32_t>(rows.size())}}));
      definition.blocks.push_back(Component::Excel::ExcelTest::Block(file + ".dat", static_cast<int>(begin),
                                                                     static_cast<int>(rows.size()),
                                                                     file + ".off", file + ".enable"));
    }
    WriteName("/list.xml", Tools::Sheet::BuildSheetList({definition}));
    ASSERT_TRUE(excel_.AddSheetListByPath(Utf8String("/list.xml")));
  }
  void LoadTable() {
    for (int i = 0; i < 50 && !table.IsLoaded(); ++i) {
      Pump();
      table.Update();
    }
    ASSERT_TRUE(table.IsLoaded());
  }

  Component::Excel::ExcelModule excel_{&resources_, &Component::Excel::ExcelTest::TestClock};
  Groups groups;
  IndividualIndex player = kPlayer;
  LogCategoryTable table{&excel_, &groups, [this] { return player; }};
};

// Personal categories add 1 for anyone but the player; relational ones add
// 0-5 by the first rule that holds; unknown ids and ignored values give 0;
// ids above 65535 are kept under their low 16 bits, the first value staying.
TEST_F(LogCategoryTableTest, CategoriesByMessageIdAndRelation) {
  WriteSheet({{1, 70}, {2, 100}, {3, 63}, {4, 256}, {5, 80}}, {{0x10000, 75},
                                                               {0x10001, 79},
                                                               {0x10002, 200},
                                                               {0x10003, 10},
                                                               {0x10004, 300},
                                                               {0x10005, 200},
                                                               {0x10006, 255}});
  table.Update();  // before the sheet is there: nothing, and no request
  EXPECT_FALSE(table.IsLoaded());
  LoadTable();
  struct Case {
    const char* name;
    std::uint16_t id;
    IndividualIndex source, target;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"personal, player", 1, kPlayer, kStranger, 70},
      {"personal, other", 1, kStranger, kPlayer, 71},
      {"relational, source player", 2, kPlayer, kFriend, 100},
      {"relational, target player", 2, kFriend, kPlayer, 101},
      {"relational, source in first group", 2, kFriend, kAlly, 102},
      {"relational, target in first group", 2, kStranger, kFriend, 103},
      {"relational, source in linked group", 2, kAlly, kStranger, 104},
      {"relational, target in linked group", 2, kStranger, kAlly, 104},
      {"relational, no relation", 2, kStranger, kStranger, 105},
      {"relational, no target", 2, kStranger, kNone, 105},
      {"below the personal range", 3, kPlayer, kNone, 0},
      {"above the relational range", 4, kPlayer, kNone, 0},
      {"unknown id", 9, kPlayer, kNone, 0},
      {"low 16 bits, first value kept", 1, kPlayer, kNone, 70},
      {"low 16 bits of a new id", 6, kStranger, kNone, 260},
      {"id 0 from a row above 65535", 0, kStranger, kNone, 76},
      {"low 16 bits, relational first value kept", 5, kStranger, kNone, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.Lookup(c.id, c.source, c.target), c.expected);
  }
  EXPECT_EQ(excel_.GetSheet(Utf8String(LogCategoryTable::kSheetName)), nullptr) << "released once loaded";
}

}  // namespace Application::Lua::Script::Client::BehaviorLog::log_category_table_test
