#include "Component/source/Completion/CompletionModule.h"

#include <gtest/gtest.h>

#include "Component/source/Text/Localize/TableSheets.h"

namespace Component::Completion {
namespace {

using Text::Localize::Testing::Cell;
using Text::Localize::Testing::NumberCell;
using Text::Localize::Testing::TableSheets;
using Text::Localize::Testing::TextCell;
using Yorb::Misc::Utf8String;

// Rows: column 0 category number (from 1), column 1 source, column 2
// display text (id 0), column 3 alternative text (id 1).
std::vector<Cell> Row(int category, const std::string& source, const std::string& display,
                      const std::string& alternative = "") {
  return {NumberCell(Text::Localize::kColumnInt32, category), TextCell(source), TextCell(display),
          TextCell(alternative)};
}

std::vector<std::string> Texts(const std::vector<const Utf8String*>& list) {
  std::vector<std::string> out;
  for (const Utf8String* t : list) out.push_back(t != nullptr ? t->ToStdString() : "(none)");
  return out;
}

class CompletionModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Text::MacroEncoder::SetEcho(false);
    auto& sheet = sheets_.sheets["completion"];
    sheet.columnOfId = {{0, 2}, {1, 3}};
    sheet.rows[1] = Row(1, "@", "Greetings");
    sheet.rows[2] = Row(1, "", "Hello", "");
    sheet.rows[3] = Row(1, "", "Évian water", "Evian");
    sheet.rows[4] = Row(2, "items", "Items");
    sheet.rows[5] = Row(3, "#7", "Recent");
    sheet.rows[6] = Row(4, "places#5", "Places");
    auto& items = sheets_.sheets["items"];
    items.defaultColumn = 1;
    items.rows[12] = Text::Localize::Testing::TextRowOf(12, {"Potion"});
    items.rows[13] = Text::Localize::Testing::TextRowOf(13, {"Hi-Potion"});
    items.columnOfId = {{0, 1}};
  }

  TableSheets sheets_;
  Text::TextModule text_{&sheets_};
  CompletionModule module_{&sheets_, &text_};
};

TEST_F(CompletionModuleTest, LoadBuildsEveryKindOfCategory) {
  ASSERT_TRUE(module_.Load(Utf8String("completion")));
  EXPECT_TRUE(module_.Load(Utf8String("completion")));  // loaded once
  std::span<const std::uint32_t> codes;
  EXPECT_EQ(Texts(module_.Query(Utf8String(), &codes)),
            (std::vector<std::string>{"Greetings", "Items", "Recent", "Places"}));
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[1], 1u * 256 + 255);
  EXPECT_EQ(module_.GetCodeCount(codes[0]), 2);
  EXPECT_EQ(module_.GetCodeCount(codes[1]), 2);
  auto* recent = dynamic_cast<CategoryDataCache*>(module_.GetCategoryData(2));
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->GetCategory(), 253);
  EXPECT_EQ(recent->GetCapacity(), 7u);
  auto* places = dynamic_cast<CategoryDataCache*>(module_.GetCategoryData(3));
  ASSERT_NE(places, nullptr);
  EXPECT_EQ(places->GetCapacity(), 5u);
  EXPECT_EQ(module_.GetSheetNames(), (std::vector<Utf8String>{Utf8String("items"), Utf8String("places")}));
}

TEST_F(CompletionModuleTest, QueryMatchesPrefixesOfTheCompletionTexts) {
  ASSERT_TRUE(module_.Load(Utf8String("completion")));
  std::span<const std::uint32_t> codes;
  EXPECT_EQ(Texts(module_.Query(Utf8String("Hi"), &codes)), (std::vector<std::string>{"Hi-Potion"}));
  EXPECT_EQ(Texts(module_.Query(Utf8String("Ev"), &codes)), (std::vector<std::string>{"Évian water"}));
  EXPECT_TRUE(module_.Query(Utf8String("zzz"), &codes).empty());
  EXPECT_TRUE(codes.empty());
  // The index is ordered with case and accents folded.
  EXPECT_EQ(Texts(module_.Query(Utf8String("P"), &codes)), (std::vector<std::string>{"Places", "Potion"}));
  const auto* before = module_.Query(Utf8String("P"), &codes).data();
  EXPECT_EQ(module_.Query(Utf8String("P"), &codes).data(), before);
}

TEST_F(CompletionModuleTest, FixedPhraseBecomesAnEncodedReferenceThatExpandsBack) {
  ASSERT_TRUE(module_.Load(Utf8String("completion")));
  std::span<const std::uint32_t> codes;
  ASSERT_EQ(Texts(module_.Query(Utf8String("Pot"), &codes)), (std::vector<std::string>{"Potion"}));
  // Sheet-backed category 1 ("items") has type byte 0 (its name index).
  EXPECT_EQ(codes[0], 12u * 256 + 0);
  Utf8String reference;
  EXPECT_EQ(module_.GetCodeText(codes, 0, reference), -1);
  EXPECT_EQ(reference, text_.EncodeBytes("<fixed(0,12)>"));
  Utf8String shown;
  Text::TextParameterList locals;
  ASSERT_TRUE(text_.DecodeText(Utf8String("I need a ") + reference, locals, shown));
  EXPECT_EQ(shown, "I need a Potion");
  EXPECT_EQ(module_.GetCodeText(codes, 5, reference), -3);
}

TEST_F(CompletionModuleTest, PhraseCodeUsesTheCategoryTypeByte) {
  ASSERT_TRUE(module_.Load(Utf8String("completion")));
  // A category with type byte 5 and a phrase of index 12.
  auto& sheet = sheets_.sheets["completion"];
  (void)sheet;
  CategoryData* items = module_.GetCategoryData(1);
  ASSERT_NE(items, nullptr);
  CompletionModule other(&sheets_, &text_);
  auto& s2 = sheets_.sheets["five"];
  s2.columnOfId = {{0, 2}, {1, 3}};
  for (int i = 0; i < 5; ++i) sheets_.sheets["list" + std::to_string(i)];
  s2.rows[1] = Row(1, "list0", "a");
  s2.rows[2] = Row(2, "list1", "b");
  s2.rows[3] = Row(3, "list2", "c");
  s2.rows[4] = Row(4, "list3", "d");
  s2.rows[5] = Row(5, "list4", "e");
  s2.rows[6] = Row(6, "list5", "f");
  ASSERT_TRUE(other.Load(Utf8String("five")));
  other.AddPhrase(5, Utf8String("twelve"), 12);
  std::span<const std::uint32_t> codes;
  ASSERT_EQ(Texts(other.Query(Utf8String("tw"), &codes)), (std::vector<std::string>{"twelve"}));
  EXPECT_EQ(codes[0], 12u * 256 + 5);
  Utf8String reference;
  EXPECT_EQ(other.GetCodeText(codes, 0, reference), -1);
  EXPECT_EQ(reference, text_.EncodeBytes("<fixed(5,12)>"));
}

TEST_F(CompletionModuleTest, RecentTextsAreFreeTextCodes) {
  ASSERT_TRUE(module_.Load(Utf8String("completion")));
  module_.AddPhrase(2, Utf8String("see you later"), 1);
  std::span<const std::uint32_t> codes;
  ASSERT_EQ(Texts(module_.Query(Utf8String("see"), &codes)), (std::vector<std::string>{"see you later"}));
  Utf8String text;
  EXPECT_EQ(module_.GetCodeText(codes, 0, text), -2);
  EXPECT_EQ(text, "see you later");
  EXPECT_EQ(module_.GetCodeCount(codes[0]), -2);
  std::span<const std::uint32_t> categoryCodes;
  EXPECT_EQ(Texts(module_.GetCategory(2, &categoryCodes)), (std::vector<std::string>{"see you later"}));
}

TEST_F(CompletionModuleTest, MissingSheetOrNoCategoryFails) {
  EXPECT_FALSE(module_.Load(Utf8String("nothing")));
  sheets_.sheets["phrases only"].rows[1] = Row(1, "", "lonely");
  EXPECT_FALSE(module_.Load(Utf8String("phrases only")));
  EXPECT_FALSE(module_.IsLoaded());
}

}  // namespace
}  // namespace Component::Completion
