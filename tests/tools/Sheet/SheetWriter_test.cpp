#include <gtest/gtest.h>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tools/Sheet/SheetWriter.h"
#include "yorb/Crypt/ShuffleString.h"

namespace {

using namespace Tools::Sheet;

TEST(SheetWriter, RowsArePackedLittleEndianWithCountedTexts) {
  const std::string row = EncodeRow({"u8", "str", "s16", "u32", ""},
                                    {SheetValue::Int(7), SheetValue::Bytes("abc"), SheetValue::Int(-2),
                                     SheetValue::Int(0x01020304), SheetValue::Int(99)});
  EXPECT_EQ(row, std::string("\x07\x04\x00" "abc\x00\xFE\xFF\x04\x03\x02\x01", 13));
}

TEST(SheetWriter, BlockOffsetsEndEachRowAndEnableFilesHoldPairs) {
  const BlockFiles files = BuildBlock({"abcde", "", "1234567"});
  EXPECT_EQ(files.data, "abcde1234567");
  EXPECT_EQ(files.offsets, std::string("\x05\0\0\0\x05\0\0\0\x0C\0\0\0", 12));
  EXPECT_EQ(BuildEnable({{100, 10}}), std::string("\x64\0\0\0\x0A\0\0\0", 8));
  EXPECT_EQ(DataFilePath("/r", 0x0A1B2C3D), "/r/data/0A/1B/2C/3D.DAT");
}

TEST(SheetWriter, AScrambledListUnscramblesToThePlainText) {
  SheetDefinition sheet;
  sheet.name = "a&b";
  sheet.param = "[SHEET|DEF;1]";
  sheet.types = {"u32"};
  sheet.indexes = {"0"};
  sheet.blocks.push_back({"/x.dat", "0", "1", "", "/x.en"});
  const std::string plain = BuildSheetList({sheet});
  std::string scrambled = ScrambleSheetList(plain);
  ASSERT_EQ(scrambled.size(), plain.size() + 1);
  EXPECT_NE(scrambled.substr(0, plain.size()), plain);
  const std::int32_t n = Yorb::Crypt::ShuffleString().Decode(scrambled.data(), static_cast<std::uint32_t>(scrambled.size()),
                                                             scrambled.data(), static_cast<std::uint32_t>(scrambled.size()));
  ASSERT_EQ(n, static_cast<std::int32_t>(plain.size()));
  EXPECT_EQ(scrambled.substr(0, plain.size()), plain);

  Component::Xml::DOMParser parser;
  ASSERT_EQ(parser.Parse(plain.data(), static_cast<std::int32_t>(plain.size())), 0);
  const auto sheets = parser.GetDocument()->GetElementsByName("sheet");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0]->GetAttribute("name").Equals("a&b"));
  EXPECT_TRUE(sheets[0]->GetAttribute("param").Equals("[SHEET|DEF;1]"));
}

}  // namespace
