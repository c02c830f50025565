#include "Application/Lua/Script/Client/Group/Engine/ExcelGroupKindSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Excel/ExcelTestSupport.h"

namespace Application::Lua::Script::Client::Group::Engine::excel_group_kind_sheet_test {

namespace ET = Component::Excel::ExcelTest;
namespace TS = Tools::Sheet;

constexpr std::size_t kColumns = 28;

// One "_group" row: every column a 32-bit number but the class text.
std::string KindRow(const std::string& classText, int memberVisibility, int keepEmpty, int workSize) {
  std::vector<std::string> types(kColumns, "s32");
  types[3] = "str";
  std::vector<TS::SheetValue> values(kColumns, TS::SheetValue::Int(0));
  values[3] = TS::SheetValue::Bytes(classText);
  values[1] = TS::SheetValue::Int(keepEmpty);
  values[6] = TS::SheetValue::Int(memberVisibility);
  values[7] = TS::SheetValue::Int(15);
  values[18] = TS::SheetValue::Int(workSize);
  values[25] = TS::SheetValue::Int(700);
  return TS::EncodeRow(types, values);
}

class ExcelGroupKindSheetTest : public ::testing::Test, protected ET::SheetFixture {
 protected:
  void Load() {
    std::vector<std::string> types(kColumns, "s32");
    types[3] = "str";
    std::vector<std::string> indexes;
    for (std::size_t i = 0; i < kColumns; ++i) indexes.push_back(std::to_string(i));
    TS::SheetDefinition sheet = ET::Sheet("_group", types, indexes, "0");
    const TS::BlockFiles first = TS::BuildBlock({KindRow("Party", 15, 0, 0), KindRow("Club", 0, 1, 4)});
    const TS::BlockFiles second = TS::BuildBlock({KindRow("../Evil", 15, 0, 0)});
    WriteName("/g1.dat", first.data);
    WriteName("/g1.off", first.offsets);
    WriteName("/g1.enable", TS::BuildEnable({{1, 2}}));
    WriteName("/g2.dat", second.data);
    WriteName("/g2.off", second.offsets);
    WriteName("/g2.enable", TS::BuildEnable({{100, 1}}));
    sheet.blocks.push_back(ET::Block("/g1.dat", 1, 2, "/g1.off", "/g1.enable"));
    sheet.blocks.push_back(ET::Block("/g2.dat", 100, 1, "/g2.off", "/g2.enable"));
    WriteName("/list.xml", TS::BuildSheetList({sheet}));
    ASSERT_TRUE(excel_.AddSheetListByPath(Yorb::Misc::Utf8String("/list.xml")));
    Pump();
    Pump();
  }

  Component::Excel::ExcelModule excel_{&resources_, &ET::TestClock};
};

TEST_F(ExcelGroupKindSheetTest, TheKindTableReadsASheetWrittenWithTheSheetTools) {
  Load();
  ExcelGroupKindSheet sheet(&excel_);
  GroupKindTable table(&sheet);
  for (int step = 0; step < 20 && !table.IsLoaded(); ++step) {
    table.Load();
    Pump();
  }
  ASSERT_TRUE(table.IsLoaded());
  ASSERT_EQ(table.Size(), 3u);
  const GroupKindInfo* party = table.Get(1);
  const GroupKindInfo* club = table.Get(2);
  const GroupKindInfo* evil = table.Get(100);
  ASSERT_NE(party, nullptr);
  ASSERT_NE(club, nullptr);
  ASSERT_NE(evil, nullptr);
  EXPECT_STREQ(party->classPath.GetBuffer(), "/Group/Party");
  EXPECT_TRUE(GroupKindTable::IsMemberVisible(*party));
  EXPECT_FALSE(GroupKindTable::HasSharedWork(*party));
  EXPECT_EQ(party->values[1], 700);
  EXPECT_FALSE(GroupKindTable::IsMemberVisible(*club));
  EXPECT_TRUE(GroupKindTable::KeepsEmpty(*club));
  EXPECT_TRUE(GroupKindTable::HasSharedWork(*club));
  EXPECT_STREQ(evil->classPath.GetBuffer(), "") << "a class text that leaves the folder names no script";
}

}  // namespace Application::Lua::Script::Client::Group::Engine::excel_group_kind_sheet_test
