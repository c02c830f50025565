#include "Component/source/Text/Localize/Localize.h"

#include <gtest/gtest.h>

#include "Component/source/Text/Localize/TableSheets.h"

namespace Component::Text::Localize {
namespace {

using Testing::FillNounSheets;
using Testing::TableSheets;
using Yorb::Misc::Utf8String;

NounRequest Request(int row, int count, int article = 1, int grammaticalCase = 0) {
  NounRequest r;
  r.sheetName = Utf8String("item");
  r.row = row;
  r.count = count;
  r.article = article;
  r.grammaticalCase = grammaticalCase;
  return r;
}

std::string Compose(Localize& localize, const NounRequest& r, bool expected = true) {
  Utf8String out;
  EXPECT_EQ(localize.GetNounText(r, out), expected);
  return out.ToStdString();
}

TEST(LocalizeTest, EnglishArticlesByVowelAndCount) {
  TableSheets sheets;
  FillNounSheets(sheets, 1);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1)), "a sword");
  EXPECT_EQ(Compose(localize, Request(2, 1)), "an apple");
  EXPECT_EQ(Compose(localize, Request(1, 2)), "2 swords");
  // Count 0 is plural.
  EXPECT_EQ(Compose(localize, Request(2, 0)), "0 apples");
  EXPECT_EQ(Compose(localize, Request(1, 3, 2)), "the 3 swords");
}

TEST(LocalizeTest, FrenchCountsAboveOneArePlural) {
  TableSheets sheets;
  FillNounSheets(sheets, 3);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 0)), "une épée");
  EXPECT_EQ(Compose(localize, Request(1, 1)), "une épée");
  EXPECT_EQ(Compose(localize, Request(2, 4, 2)), "les 4 pommes");
}

TEST(LocalizeTest, GermanOnlyOneIsSingularAndTheCaseChoosesTheColumns) {
  TableSheets sheets;
  FillNounSheets(sheets, 2);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1, 2, 0)), "das Schwert");
  EXPECT_EQ(Compose(localize, Request(1, 1, 2, 1)), "des Schwertes");
  EXPECT_EQ(Compose(localize, Request(2, 0, 1, 0)), "0 Äpfel");
  EXPECT_EQ(Compose(localize, Request(2, 2, 2, 0)), "die Äpfel");
}

TEST(LocalizeTest, GermanWithoutTheDeclensionRowsComposesButFails) {
  TableSheets sheets;
  FillNounSheets(sheets, 2);
  sheets.sheets["xtx/attributive"].rows.erase(25);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1, 2, 0), false), "das Schwert");
}

TEST(LocalizeTest, JapaneseUsesTheDefaultColumnAndTheCounter) {
  TableSheets sheets;
  FillNounSheets(sheets, 0);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1)), "剣");
  EXPECT_EQ(Compose(localize, Request(2, 5)), "5個のりんご");
}

TEST(LocalizeTest, MissingSheetsAndRowsFail) {
  TableSheets sheets;
  FillNounSheets(sheets, 1);
  Localize localize(&sheets);
  NounRequest r = Request(9, 1);
  Compose(localize, r, false);
  Compose(localize, Request(1, 1, 9), false);
  r.sheetName = Utf8String("nothing");
  Compose(localize, r, false);
  r = Request(1, 1);
  r.entry = 3;  // no such column set
  Compose(localize, r, false);
  TableSheets noArticles;
  FillNounSheets(noArticles, 1);
  noArticles.sheets.erase("xtx/attributive");
  Localize without(&noArticles);
  Compose(without, Request(1, 1), false);
}

TEST(LocalizeTest, LanguageChangeRebuildsTheComposer) {
  TableSheets sheets;
  FillNounSheets(sheets, 1);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1)), "a sword");
  FillNounSheets(sheets, 3);
  // Still the English composer until told (the French sheet has no English
  // article columns).
  EXPECT_EQ(Compose(localize, Request(1, 1)), "épée");
  localize.OnLanguageChanged();
  EXPECT_EQ(Compose(localize, Request(1, 1)), "une épée");
}

// The data-sheet module reads every sheet again for a new language and frees
// the old ones, article sheet included: nothing of the old language may be
// kept past the change.
TEST(LocalizeTest, LanguageChangeLetsGoOfTheOldArticleSheet) {
  struct ReloadingSheets : SheetSource {
    std::unique_ptr<Testing::TableSheets> current = std::make_unique<Testing::TableSheets>();
    Sheet* FindSheet(const Utf8String& name) override { return current->FindSheet(name); }
    int GetLanguage() const override { return current->GetLanguage(); }
  } sheets;
  FillNounSheets(*sheets.current, 1);
  Localize localize(&sheets);
  EXPECT_EQ(Compose(localize, Request(1, 1)), "a sword");
  auto french = std::make_unique<Testing::TableSheets>();
  FillNounSheets(*french, 3);
  sheets.current = std::move(french);
  localize.OnLanguageChanged();
  EXPECT_EQ(Compose(localize, Request(1, 1)), "une épée");
}

TEST(NounTest, HeaderItems) {
  std::int32_t value = 0;
  std::int32_t set = 0;
  EXPECT_EQ(Noun::ParseAttribute(Utf8String("SGL;3"), &value, &set), kKeywordSgl);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(Noun::ParseAttribute(Utf8String("CNT;=1;2"), &value, &set), kKeywordCnt);
  EXPECT_EQ(value, -2);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(Noun::ParseAttribute(Utf8String("XYZ;1"), &value, &set), -1);
  EXPECT_EQ(Noun::ParseAttribute(Utf8String("SGL"), &value, &set), -2);
  EXPECT_EQ(Noun::ParseAttribute(Utf8String("SGL;;4"), &value, &set), kKeywordSgl);
  EXPECT_EQ(value, 4);
}

TEST(NounTest, ConstantFlagsReadNoColumn) {
  Testing::TableSheet sheet;
  sheet.rows[1] = {Testing::NumberCell(kColumnInt8, -3)};
  std::unique_ptr<SheetRow> row = sheet.GetRow(1);
  EXPECT_EQ(Noun::ReadFlag(*row, -2), 1);  // written "=1"
  EXPECT_EQ(Noun::ReadFlag(*row, 0), -3);
  EXPECT_EQ(Noun::ReadFlag(*row, 7), 0);
}

TEST(NounTest, HeaderWithoutSetMakesOneSet) {
  Testing::TableSheet nouns;
  nouns.params["NOUN"] = "SGL;3";
  Testing::TableSheet articles;
  NounEn en(&nouns, &articles);
  ASSERT_EQ(en.GetSets().size(), 1u);
  EXPECT_EQ(en.GetSets()[0][kSgl], 3);
  EXPECT_EQ(en.GetSets()[0][kPlr], Noun::kUnset);
  nouns.params["NOUN"] = "SET;2/SGL;4;2/GEN;1";  // GEN is not English
  NounEn two(&nouns, &articles);
  ASSERT_EQ(two.GetSets().size(), 2u);
  EXPECT_EQ(two.GetSets()[1][kSgl], 4);
  EXPECT_EQ(two.GetSets()[0][kGen], Noun::kUnset);
}

TEST(NounTest, RowsAreGivenBack) {
  TableSheets sheets;
  FillNounSheets(sheets, 2);
  {
    Localize localize(&sheets);
    Compose(localize, Request(1, 1, 2, 0));
    EXPECT_EQ(sheets.sheets["item"].liveRows, 0);
    // The German composer keeps the three declension rows while it lives.
    EXPECT_EQ(sheets.sheets["xtx/attributive"].liveRows, 3);
  }
  EXPECT_EQ(sheets.sheets["xtx/attributive"].liveRows, 0);
}

}  // namespace
}  // namespace Component::Text::Localize
