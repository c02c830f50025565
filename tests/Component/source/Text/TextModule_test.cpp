#include "Component/source/Text/TextModule.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Component/source/Text/Localize/TableSheets.h"
#include "Component/source/Text/TextTestSupport.h"

namespace Component::Text {
namespace {

using Localize::Testing::FillNounSheets;
using Localize::Testing::NumberCell;
using Localize::Testing::TableSheets;
using Localize::Testing::TextCell;
using Localize::Testing::TextRowOf;
using Yorb::Misc::Utf8String;

class TextModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MacroEncoder::SetEcho(false);
    auto& sheet = sheets_.sheets["misc"];
    sheet.rows[7] = {NumberCell(Localize::kColumnInt32, 7), TextCell("seven <num(lnum1)>"),
                     NumberCell(Localize::kColumnUInt8, 200), NumberCell(Localize::kColumnInt8, -5)};
    sheet.defaultColumn = 1;
  }

  // Source text -> encoded -> expanded.
  Utf8String Expand(const char* source, TextParameterList locals = {}) {
    const Utf8String encoded = module_.Encode(Utf8String(source));
    Utf8String out;
    EXPECT_TRUE(module_.DecodeText(encoded, locals, out)) << source;
    return out;
  }
  bool Fails(const std::string& encoded) {
    TextParameterList locals;
    Utf8String out;
    return !module_.Decode(encoded.c_str(), locals, out);
  }

  TableSheets sheets_;
  TextModule module_{&sheets_};
};

TEST_F(TextModuleTest, NumberFormats) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"<num(1234)>", "1234"},       {"<hex(255)>", "0x000000FF"}, {"<kilo(1234567,\\,)>", "1,234,567"},
      {"<byte(1536)>", "1.5K"},      {"<sec(1234)>", "34"},        {"<time(3725,:)>", "1:02:05"},
      {"<float(1234,100)>", "1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.source), c.expected) << c.source;
}

TEST_F(TextModuleTest, ConditionalAndSelection) {
  TextParameterList locals;
  locals.AppendNumber(0);
  EXPECT_EQ(Expand("<if([lnum1>5],big,small)>", locals), "small");
  TextParameterList seven;
  seven.AppendNumber(7);
  EXPECT_EQ(Expand("<if([lnum1>5],big,small)>", seven), "big");
  EXPECT_EQ(Expand("<switch(2,one,two,three)>"), "two");
  EXPECT_EQ(Expand("<sw(0,one,two)>"), "one");
}

TEST_F(TextModuleTest, ConditionalWithTrailingBytesFails) {
  // if: condition 0, "a", "b", then one byte too many.
  EXPECT_TRUE(Fails(Testing::Raw({2, 8, 9, 1, 255, 2, 'a', 255, 2, 'b', 5, 3})));
}

TEST_F(TextModuleTest, SplitPieces) {
  EXPECT_EQ(Expand("<split(a\\,b\\,c,\\,,2)>"), "b");
  EXPECT_EQ(Expand("[<split(a\\,b\\,c,\\,,4)>]"), "[]");
}

TEST_F(TextModuleTest, CaseChanges) {
  EXPECT_EQ(Expand("<caps(hello world)>"), "HELLO WORLD");
  EXPECT_EQ(Expand("<head(hello world)>"), "Hello world");
  EXPECT_EQ(Expand("<headall(hello world)>"), "Hello World");
  sheets_.language = 3;
  EXPECT_EQ(Expand("<headall(été indien)>"), "Eté Indien");
}

TEST_F(TextModuleTest, StyleMacrosAreRewrittenWithTheirValues) {
  TextParameterList locals;
  locals.AppendNumber(40);
  const Utf8String out = Expand("<wait(lnum1)>x<color(0xFF00FF00)>", locals);
  EXPECT_EQ(Testing::BytesOf(out), (std::vector<int>{2, 17, 2, 41, 3, 'x', 2, 19, 4, 249, 255, 255, 3}));
}

TEST_F(TextModuleTest, ShadowHasNoHandlerAndPassesThrough) {
  const Utf8String out = Expand("a<shadow(1,2)>b");
  EXPECT_EQ(Testing::BytesOf(out), (std::vector<int>{'a', 2, 28, 3, 2, 3, 3, 'b'}));
}

TEST_F(TextModuleTest, SheetCellsByColumnType) {
  TextParameterList arguments;
  arguments.AppendNumber(3);
  Utf8String out;
  EXPECT_TRUE(module_.GetSheetText(Utf8String("misc"), 7, 2, arguments, out));
  EXPECT_EQ(out, "200");
  out.Clear();
  EXPECT_TRUE(module_.GetSheetText(Utf8String("misc"), 7, 3, arguments, out));
  EXPECT_EQ(out, "-5");
  out.Clear();
  // The text cell is itself encoded text, expanded with the arguments.
  sheets_.sheets["misc"].rows[7][1] =
      TextCell(module_.Encode(Utf8String("seven <num(lnum1)>")).ToStdString());
  EXPECT_TRUE(module_.GetSheetText(Utf8String("misc"), 7, TextModule::kDefaultTextColumn, arguments, out));
  EXPECT_EQ(out, "seven 3");
  EXPECT_FALSE(module_.GetSheetText(Utf8String("misc"), 8, 1, arguments, out));
  EXPECT_FALSE(module_.GetSheetText(Utf8String("none"), 7, 1, arguments, out));
}

TEST_F(TextModuleTest, SheetMacroPassesItsArguments) {
  sheets_.sheets["misc"].rows[7][1] =
      TextCell(module_.Encode(Utf8String("seven <num(lnum1)>")).ToStdString());
  EXPECT_EQ(Expand("<sheet(misc,7,255,12)>"), "seven 12");
}

TEST_F(TextModuleTest, SelfReferringSheetTextEndsAsAFailure) {
  sheets_.sheets["misc"].rows[7][1] = TextCell(module_.Encode(Utf8String("<fixed(0,7)>")).ToStdString());
  const std::vector<Utf8String> names{Utf8String("misc")};
  module_.SetNounList(&names, Utf8String(), Utf8String());
  sheets_.sheets["misc"].columnOfId = {{0, 1}};
  TextParameterList locals;
  Utf8String out;
  EXPECT_FALSE(module_.DecodeText(module_.Encode(Utf8String("<fixed(0,7)>")), locals, out));
}

// A cell naming itself twice would double its work at every level down to
// the nesting limit: the sheet texts under one outermost one are bounded.
TEST_F(TextModuleTest, ACellReferringToItselfTwiceEndsInBoundedWork) {
  sheets_.sheets["misc"].rows[7][1] =
      TextCell(module_.Encode(Utf8String("x<sheet(misc,7,1)><sheet(misc,7,1)>")).ToStdString());
  const Utf8String out = Expand("[<sheet(misc,7,1)>]");
  const std::string text = out.ToStdString();
  const auto cells = std::count(text.begin(), text.end(), 'x');
  EXPECT_GT(cells, 1);
  EXPECT_LE(cells, 1024);
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']');
  // The bound is per outermost text: the next one starts afresh.
  EXPECT_EQ(Expand("<sheet(misc,7,1)>").ToStdString(), text.substr(1, text.size() - 2));
}

TEST_F(TextModuleTest, FixedPhraseExpandsThroughTheNounList) {
  auto& phrases = sheets_.sheets["phrases"];
  phrases.rows[12] = TextRowOf(12, {"Hello there"});
  phrases.columnOfId = {{0, 1}};
  const std::vector<Utf8String> names{Utf8String("misc"), Utf8String("phrases")};
  // Without a list the macro stays for later.
  const Utf8String kept = Expand("<fixed(1,12)>");
  EXPECT_EQ(Testing::BytesOf(kept), (std::vector<int>{2, 46, 3, 2, 13, 3}));
  module_.SetNounList(&names, Utf8String("["), Utf8String("]"));
  EXPECT_EQ(Expand("say <fixed(1,12)>!"), "say [Hello there]!");
  // Unknown list index or row: kept as it is.
  EXPECT_EQ(Testing::BytesOf(Expand("<fixed(5,12)>")), (std::vector<int>{2, 46, 3, 6, 13, 3}));
  EXPECT_EQ(Testing::BytesOf(Expand("<fixed(1,13)>")), (std::vector<int>{2, 46, 3, 2, 14, 3}));
}

TEST_F(TextModuleTest, NounMacroOfTheCurrentLanguageComposes) {
  FillNounSheets(sheets_, 1);
  // ennoun(sheet, article, row, count, set)
  EXPECT_EQ(Expand("You got <ennoun(item,1,2,1,1)>."), "You got an apple.");
  EXPECT_EQ(Expand("You got <ennoun(item,2,1,3,1)>."), "You got the 3 swords.");
}

TEST_F(TextModuleTest, NounMacroOfAnotherLanguageUsesTheDefaultColumn) {
  FillNounSheets(sheets_, 1);
  EXPECT_EQ(Expand("<frnoun(item,1,1,1,1)>"), "sword");
}

TEST_F(TextModuleTest, GermanNounReadsTheCase) {
  FillNounSheets(sheets_, 2);
  // denoun(sheet, article, row, count, case, set)
  EXPECT_EQ(Expand("<denoun(item,2,1,1,2,1)>"), "des Schwertes");
  EXPECT_EQ(Expand("<denoun(item,2,1,1,1,1)>"), "das Schwert");
}

TEST_F(TextModuleTest, NounWithAMissingRowFailsTheText) {
  FillNounSheets(sheets_, 1);
  TextParameterList locals;
  Utf8String out;
  EXPECT_FALSE(module_.DecodeText(module_.Encode(Utf8String("<ennoun(item,1,9,1,1)>")), locals, out));
}

// A cell whose own text fails part-way (here at a noun of a missing row)
// adds none of what it decoded before the failure; the text around the cell
// still shows, and the direct look-up reports the failure.
TEST_F(TextModuleTest, ASheetCellFailingPartWayAddsNothing) {
  FillNounSheets(sheets_, 1);
  auto& misc = sheets_.sheets["misc"];
  misc.defaultColumn = 1;
  misc.rows[7] = {NumberCell(Localize::kColumnInt32, 7),
                  TextCell(module_.Encode(Utf8String("abc<ennoun(item,1,9,1,1)>")).ToStdString())};
  EXPECT_EQ(Expand("[<sheet(misc,7,255)>]"), "[]");
  TextParameterList arguments;
  Utf8String out("kept");
  EXPECT_FALSE(module_.GetSheetText(Utf8String("misc"), 7, TextModule::kDefaultTextColumn, arguments, out));
  EXPECT_EQ(out, "kept");
}

// The noun macros' one-based case and column set at the ends of the int
// range name no set and no article column: the noun fails, nothing
// overflows on the way.
TEST_F(TextModuleTest, NounCaseAndSetAtTheEdgesOfTheIntRange) {
  struct Case {
    const char* name;
    int language;
    const char* source;
    bool composed;
  };
  const Case cases[] = {
      {"set 1", 1, "<ennoun(item,1,2,1,1)>", true},
      {"smallest set", 1, "<ennoun(item,1,2,1,0x80000000)>", false},
      {"largest set", 1, "<ennoun(item,1,2,1,0x7FFFFFFF)>", false},
      {"set 0", 1, "<ennoun(item,1,2,1,0)>", false},
      {"case 2", 2, "<denoun(item,2,1,1,2,1)>", true},
      {"smallest case", 2, "<denoun(item,2,1,1,0x80000000,1)>", false},
      {"largest case", 2, "<denoun(item,2,1,1,0x7FFFFFFF,1)>", false},
      {"smallest German set", 2, "<denoun(item,2,1,1,2,0x80000000)>", false},
  };
  for (const Case& c : cases) {
    FillNounSheets(sheets_, c.language);
    module_.GetLocalize().OnLanguageChanged();
    TextParameterList locals;
    Utf8String out;
    EXPECT_EQ(module_.DecodeText(module_.Encode(Utf8String(c.source)), locals, out), c.composed) << c.name;
  }
}

// Flags given as constants in the noun header may be any int: article
// columns worked out from them that leave the int range name nothing.
TEST_F(TextModuleTest, NounHeaderConstantsAtTheEdgesOfTheIntRange) {
  struct Case {
    const char* name;
    int language;
    const char* header;
    const char* source;
  };
  const Case cases[] = {
      {"English vowel", 1, "SGL;1/PLR;2/VOW;=2147483647/CNT;=0", "<ennoun(item,1,2,1,1)>"},
      {"French gender", 3, "SGL;1/PLR;2/VOW;=0/GEN;=2147483647/CNT;=1/DEF;=0", "<frnoun(item,1,2,1,1)>"},
      {"French vowel", 3, "SGL;1/PLR;2/VOW;=2147483647/GEN;=0/CNT;=1/DEF;=0", "<frnoun(item,1,2,1,1)>"},
      {"German gender", 2, "SGL;1/PLR;2/GEN;=2147483647/SGG;=0/PLG;=0/DEF;=0", "<denoun(item,2,1,1,2,1)>"},
  };
  for (const Case& c : cases) {
    FillNounSheets(sheets_, c.language);
    sheets_.sheets["item"].params["NOUN"] = c.header;
    module_.GetLocalize().OnLanguageChanged();
    TextParameterList locals;
    Utf8String out;
    EXPECT_FALSE(module_.DecodeText(module_.Encode(Utf8String(c.source)), locals, out)) << c.name;
  }
}

}  // namespace
}  // namespace Component::Text
