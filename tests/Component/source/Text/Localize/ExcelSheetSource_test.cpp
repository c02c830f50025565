#include "Component/source/Text/Localize/ExcelSheetSource.h"

#include <gtest/gtest.h>

#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Text/Localize/Localize.h"

namespace ExcelTest = Component::Excel::ExcelTest;

namespace Component::Text::Localize {
namespace {

using Tools::Sheet::BuildBlock;
using Tools::Sheet::BuildEnable;
using Tools::Sheet::EncodeRow;
using Tools::Sheet::SheetValue;
using Yorb::Misc::Utf8String;

// Real sheet files on a temporary data root, read by the data-sheet module,
// seen through the text code's sheet view.
class ExcelSheetSourceTest : public ::testing::Test, protected ExcelTest::SheetFixture {
 protected:
  void WriteSheet(Tools::Sheet::SheetDefinition definition, const std::vector<std::string>& rows, int first) {
    WriteSheet(std::move(definition), rows, first,
               {{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(rows.size())}});
  }
  void WriteSheet(Tools::Sheet::SheetDefinition definition, const std::vector<std::string>& rows, int first,
                  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& enabled) {
    const Tools::Sheet::BlockFiles files = BuildBlock(rows);
    const std::string base = "/" + definition.name;
    WriteName(base + ".dat", files.data);
    WriteName(base + ".off", files.offsets);
    WriteName(base + ".enable", BuildEnable(enabled));
    definition.blocks.push_back(ExcelTest::Block(base + ".dat", first, static_cast<int>(rows.size()),
                                                 base + ".off", base + ".enable"));
    definitions_.push_back(definition);
  }
  void Load() {
    WriteName("/list.xml", Tools::Sheet::BuildSheetList(definitions_));
    ASSERT_TRUE(excel_.AddSheetListByPath(Utf8String("/list.xml")));
    Pump();
    Pump();
  }

  std::vector<Tools::Sheet::SheetDefinition> definitions_;
  Excel::ExcelModule excel_{&resources_, &ExcelTest::TestClock};
  ExcelSheetSource source_{&excel_};
};

TEST_F(ExcelSheetSourceTest, RowsCellsAndHeaderThroughTheView) {
  auto definition = ExcelTest::Sheet("item", {"u32", "str", "str", "s8"}, {"0", "1", "2", "3"}, "10");
  definition.param = "[SHEET|DEF;1][NOUN|SGL;1/PLR;2/VOW;3/CNT;=0]";
  WriteSheet(definition,
             {EncodeRow({"u32", "str", "str", "s8"}, {SheetValue::Int(1), SheetValue::Bytes("sword"),
                                                      SheetValue::Bytes("swords"), SheetValue::Int(0)}),
              EncodeRow({"u32", "str", "str", "s8"}, {SheetValue::Int(2), SheetValue::Bytes("apple"),
                                                      SheetValue::Bytes("apples"), SheetValue::Int(-1)})},
             1);
  Load();
  Sheet* sheet = source_.FindSheet(Utf8String("item"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(source_.FindSheet(Utf8String("none")), nullptr);
  EXPECT_EQ(sheet->GetDefaultColumn(), 1);
  EXPECT_EQ(sheet->GetColumnOfId(2), 2);
  EXPECT_EQ(sheet->GetColumnOfId(9), -1);
  EXPECT_EQ(sheet->GetRowIds(), (std::vector<int>{1, 2}));
  Utf8String header;
  ASSERT_TRUE(sheet->GetParam("NOUN", &header));
  EXPECT_EQ(header, "SGL;1/PLR;2/VOW;3/CNT;=0");
  // Rows arrive asynchronously: the first look-up starts the read.
  std::unique_ptr<SheetRow> row = sheet->GetRow(2);
  if (row == nullptr) {
    Pump();
    row = sheet->GetRow(2);
  }
  ASSERT_NE(row, nullptr);
  Utf8String text;
  ASSERT_TRUE(row->GetText(1, &text));
  EXPECT_EQ(text, "apple");
  std::int64_t value = 0;
  ASSERT_TRUE(row->GetInteger(3, &value));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(row->GetColumnType(1), kColumnText);
  EXPECT_FALSE(row->GetInteger(1, &value));
  EXPECT_FALSE(row->GetText(3, &text));
  EXPECT_EQ(row->GetColumnType(7), kColumnNone);
  EXPECT_EQ(sheet->GetRow(5), nullptr);
}

// Row ids come from the enable file, but only those a block holds: a huge
// claimed count lists the block's rows, not billions of ids.
TEST_F(ExcelSheetSourceTest, RowIdsAreTheEnabledIdsTheBlocksHold) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> enabled;
    std::vector<int> ids;
  };
  const std::vector<Case> cases = {
      {"huge count from the first id", {{1, 0xFFFFFFFFu}}, {1, 2, 3}},
      {"huge count from zero", {{0, 0x7FFFFFFFu}}, {1, 2, 3}},
      {"part of the block", {{2, 1}}, {2}},
      {"overlapping ranges list an id once", {{2, 5}, {1, 2}, {3, 1}}, {1, 2, 3}},
      {"ranges beside the block", {{0, 1}, {4, 10}, {0xFFFFFFF0u, 0xFFu}}, {}},
  };
  const std::vector<std::string> types = {"u32", "str"};
  std::vector<std::string> rows;
  for (int id = 1; id <= 3; ++id)
    rows.push_back(EncodeRow(types, {SheetValue::Int(id), SheetValue::Bytes("row")}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WriteSheet(ExcelTest::Sheet("ids" + std::to_string(i), types, {"0", "1"}, "0"), rows, 1,
               cases[i].enabled);
  }
  Load();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Sheet* sheet = source_.FindSheet(Utf8String(("ids" + std::to_string(i)).c_str()));
    ASSERT_NE(sheet, nullptr) << cases[i].name;
    EXPECT_EQ(sheet->GetRowIds(), cases[i].ids) << cases[i].name;
  }
}

}  // namespace
}  // namespace Component::Text::Localize
