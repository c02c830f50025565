// The boot sheets' layouts: a key column and the cells, rows at their keys
// with the ids between them empty and disabled.

#include "tools/Sheet/BootSheets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Tools::Sheet {
namespace {

TEST(BootSheets, LayoutsHoldTheKeyAndTheirCells) {
  struct Case {
    BootSheet sheet;
    const char* name;
    std::size_t columns;
  };
  const Case cases[] = {{BootSheet::kParts, "boot_charaParts", 24},
                        {BootSheet::kTemplates, "boot_charaTemp", 9},
                        {BootSheet::kLooks, "boot_charaLook", 42},
                        {BootSheet::kEquipment, "boot_skillequip", 23}};
  for (const Case& c : cases) {
    EXPECT_STREQ(BootSheetName(c.sheet), c.name);
    EXPECT_EQ(BootSheetColumnTypes(c.sheet).size(), c.columns) << c.name;
    EXPECT_EQ(BootSheetColumnTypes(c.sheet).front(), "s32");
  }
  EXPECT_EQ(BootSheetColumnTypes(BootSheet::kParts)[1], "str");
}

TEST(BootSheets, RowsSitAtTheirKeysAndGapsAreDisabled) {
  const BootSheetFiles files = BuildBootSheet(
      BootSheet::kTemplates, {{100, {"1", "2"}}, {101, {"3"}}, {104, {"4"}}}, "boot_charaTemp");
  EXPECT_EQ(files.definition.name, "boot_charaTemp");
  ASSERT_EQ(files.definition.blocks.size(), 1u);
  EXPECT_EQ(files.definition.blocks[0].begin, "100");
  EXPECT_EQ(files.definition.blocks[0].count, "5");
  // Five end offsets; rows of 9 four-byte numbers, the gaps empty.
  ASSERT_EQ(files.block.offsets.size(), 20u);
  std::uint32_t ends[5];
  std::memcpy(ends, files.block.offsets.data(), sizeof ends);
  EXPECT_EQ(ends[0], 36u);
  EXPECT_EQ(ends[1], 72u);
  EXPECT_EQ(ends[3], 72u);
  EXPECT_EQ(ends[4], 108u);
  // Enabled: (100, 2) and (104, 1).
  ASSERT_EQ(files.enable.size(), 16u);
  std::uint32_t ranges[4];
  std::memcpy(ranges, files.enable.data(), sizeof ranges);
  EXPECT_EQ(ranges[0], 100u);
  EXPECT_EQ(ranges[1], 2u);
  EXPECT_EQ(ranges[2], 104u);
  EXPECT_EQ(ranges[3], 1u);
  std::int32_t second = 0;
  std::memcpy(&second, files.block.data.data() + 8, 4);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace Tools::Sheet
