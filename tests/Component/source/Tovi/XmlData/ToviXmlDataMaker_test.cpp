#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "XmlDataTestSupport.h"

namespace {

using Tovi::Local;
using Tovi::XmlData::ToviXmlDataMaker;
using Tovi::XmlData::Testing::DocumentText;
using Tovi::XmlData::Testing::kPartyXml;
using Tovi::XmlData::Testing::LoadDocument;
using Yorb::Misc::Utf8String;

// Property writes by name, as markup and bindings make them.
using Writes = std::vector<std::pair<const char*, const char*>>;

void Apply(ToviXmlDataMaker& maker, const Writes& writes) {
  for (const auto& [name, text] : writes) {
    ASSERT_TRUE(maker.SetValueFromString(name, Utf8String(text), Local)) << name << "=" << text;
  }
}

std::string Read(const ToviXmlDataMaker& maker, const char* name) {
  Utf8String out;
  EXPECT_TRUE(maker.GetValueAsString(name, out));
  return out.GetBuffer();
}

struct ActionCase {
  const char* name;
  Writes writes;
  const char* expectedXml;
  std::int32_t expectedIndex;
};

void PrintTo(const ActionCase& c, std::ostream* out) {
  *out << c.name;
}

// The expected texts were checked once as well-formed XML with xmllint,
// apart from the inserted record, which has no name.
const ActionCase kActionCases[] = {
    {"SetAttrIntWritesTheNumber",
     {{"Index", "1"},
      {"AttributeName", "hp"},
      {"ValueType", "Int"},
      {"IntValue", "95"},
      {"Action", "SetAttr"}},
     R"(<save><party><member name="Ayla" hp="120"/><member name="Bren" hp="95"/><member name="Cato"/></party></save>)",
     1},
    {"SetAttrStringAddsAMissingAttribute",
     {{"Index", "2"},
      {"AttributeName", "hp"},
      {"ValueType", "String"},
      {"StringValue", "40"},
      {"Action", "SetAttr"}},
     R"(<save><party><member name="Ayla" hp="120"/><member name="Bren" hp="80"/><member name="Cato" hp="40"/></party></save>)",
     2},
    {"SetAttrWithLowerCaseIntWritesNothing",
     {{"Index", "1"},
      {"AttributeName", "hp"},
      {"ValueType", "int"},
      {"IntValue", "5"},
      {"Action", "SetAttr"}},
     kPartyXml,
     1},
    {"SetAttrWithoutAnAttributeNameWritesNothing",
     {{"Index", "1"}, {"ValueType", "String"}, {"StringValue", "x"}, {"Action", "SetAttr"}},
     kPartyXml,
     1},
    {"SetTextGivesTheRecordText",
     {{"Index", "0"}, {"StringValue", "lead & <first>"}, {"Action", "SetText"}},
     R"(<save><party><member name="Ayla" hp="120">lead &amp; &lt;first&gt;</member><member name="Bren" hp="80"/><member name="Cato"/></party></save>)",
     0},
    {"RemoveAttr",
     {{"Index", "0"}, {"AttributeName", "hp"}, {"Action", "RemoveAttr"}},
     R"(<save><party><member name="Ayla"/><member name="Bren" hp="80"/><member name="Cato"/></party></save>)",
     0},
    {"RemoveIndexRemovesTheRecordAndSelectsNothing",
     {{"Index", "1"}, {"Action", "RemoveIndex"}},
     R"(<save><party><member name="Ayla" hp="120"/><member name="Cato"/></party></save>)",
     -1},
    {"RemoveIndexTwiceRemovesOneRecord",
     {{"Index", "0"}, {"Action", "RemoveIndex"}, {"Action", "RemoveIndex"}},
     R"(<save><party><member name="Bren" hp="80"/><member name="Cato"/></party></save>)",
     -1},
    {"RemoveIndexTwiceWithIndexBetweenRemovesTwo",
     {{"Index", "0"}, {"Action", "RemoveIndex"}, {"Index", "0"}, {"Action", "RemoveIndex"}},
     R"(<save><party><member name="Cato"/></party></save>)",
     -1},
    {"InsertIndexInsertsAnEmptyRecordBeforeTheSelectedOne",
     {{"Index", "1"}, {"Action", "InsertIndex"}},
     R"(<save><party><member name="Ayla" hp="120"/></><member name="Bren" hp="80"/><member name="Cato"/></party></save>)",
     1},
    {"ActionsWithoutASelectedRecordDoNothing",
     {{"StringValue", "x"}, {"Action", "SetText"}, {"Action", "RemoveIndex"}, {"Action", "InsertIndex"}},
     kPartyXml,
     -1},
    {"ATextThatOnlyBeginsWithUpdateDoesNothing",
     {{"Index", "0"}, {"Action", "Updated"}, {"Action", "RemoveIndexes"}, {"Action", "setText"}},
     kPartyXml,
     0},
    {"RemoveRangeOfOnePositionRemovesOnlyIt",
     {{"Action", "RemoveRange(1)"}},
     R"(<save><party><member name="Ayla" hp="120"/><member name="Cato"/></party></save>)",
     -1},
    {"RemoveRangeRemovesFirstToLast",
     {{"Action", "RemoveRange(0-1)"}},
     R"(<save><party><member name="Cato"/></party></save>)",
     -1},
    {"RemoveRangeWithoutALastNumberRunsToTheEnd",
     {{"Action", "RemoveRange(1-)"}},
     R"(<save><party><member name="Ayla" hp="120"/></party></save>)",
     -1},
    {"RemoveRangeIsBoundedByTheLastRecord",
     {{"Action", "RemoveRange(1-99)"}},
     R"(<save><party><member name="Ayla" hp="120"/></party></save>)",
     -1},
    {"RemoveRangeBackwardsRemovesNothing", {{"Index", "0"}, {"Action", "RemoveRange(2-1)"}}, kPartyXml, 0},
    {"RemoveRangeWithoutParenthesisStartsAtZero",
     {{"Action", "RemoveRange"}},
     R"(<save><party><member name="Bren" hp="80"/><member name="Cato"/></party></save>)",
     -1},
};

class XmlDataActionTest : public testing::TestWithParam<ActionCase> {};

TEST_P(XmlDataActionTest, ActionsOnTheFixtureGiveTheExpectedDocument) {
  const ActionCase& c = GetParam();
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  maker.SetIndex(0);  // selects the list element
  maker.SetIndex(-1);
  Apply(maker, c.writes);
  EXPECT_EQ(DocumentText(maker), c.expectedXml);
  EXPECT_EQ(maker.GetIndex(), c.expectedIndex);
  EXPECT_TRUE(maker.GetAction().IsEmpty()) << "every action is cleared";
}

INSTANTIATE_TEST_SUITE_P(Actions, XmlDataActionTest, testing::ValuesIn(kActionCases),
                         [](const testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST(XmlDataMakerTest, AnIndexOnAnEmptyListGrowsItWithRecordsNamedAfterThePath) {
  ToviXmlDataMaker maker;
  maker.SetXPath(Utf8String("/data/item"));
  maker.SetIndex(3);
  EXPECT_EQ(DocumentText(maker), "<data><item><item/><item/><item/><item/></item></data>");
  ASSERT_NE(maker.GetSelectedRecord(), nullptr);
  EXPECT_EQ(maker.GetSelectedRecord(), maker.GetListElement()->GetChildAt(3));
  EXPECT_EQ(maker.GetSortedIndex(), 3);
}

TEST(XmlDataMakerTest, TheAttributeShowsAsTextAndNumber) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  Apply(maker, {{"AttributeName", "hp"}, {"Index", "0"}});
  EXPECT_EQ(Read(maker, "StringValue"), "120");
  EXPECT_EQ(Read(maker, "IntValue"), "120");
  Apply(maker, {{"Index", "2"}});
  EXPECT_EQ(Read(maker, "StringValue"), "") << "Cato has no hp";
  EXPECT_EQ(maker.GetIntValue(), 0);
  Apply(maker, {{"Index", "1"}, {"AttributeName", "name"}});
  EXPECT_EQ(Read(maker, "StringValue"), "Bren") << "a new attribute name refreshes";
  Apply(maker, {{"Index", "-1"}});
  EXPECT_EQ(Read(maker, "StringValue"), "") << "a negative Index clears the values";
  EXPECT_EQ(maker.GetSelectedRecord(), nullptr);
}

TEST(XmlDataMakerTest, SortedIndexMirrorsIndex) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  maker.SetAttributeName(Utf8String("name"));
  maker.SetSortedIndex(1);
  EXPECT_EQ(maker.GetIndex(), 1);
  EXPECT_EQ(Read(maker, "StringValue"), "Bren");
  maker.SetSortedIndex(-4);
  EXPECT_EQ(maker.GetIndex(), -4) << "a negative SortedIndex is copied silently";
  EXPECT_EQ(maker.GetSelectedRecord(), nullptr) << "and selects nothing";
  EXPECT_EQ(Read(maker, "StringValue"), "");
}

TEST(XmlDataMakerTest, WithoutAPathNothingIsSelected) {
  ToviXmlDataMaker maker;
  maker.SetIndex(2);
  EXPECT_EQ(maker.GetIndex(), -1);
  EXPECT_EQ(maker.GetSortedIndex(), -1);
  EXPECT_EQ(maker.GetListElement(), nullptr);
  EXPECT_EQ(DocumentText(maker), "");
}

TEST(XmlDataMakerTest, UpdateSelectsTheListAgainWithoutCreating) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, kPartyXml, "/save/party");
  maker.SetXPath(Utf8String("/save/bench"));
  maker.SetAction(Utf8String("Update"));
  EXPECT_EQ(maker.GetXPathNode(), nullptr);
  EXPECT_EQ(maker.GetListElement(), nullptr);
  EXPECT_EQ(DocumentText(maker), kPartyXml) << "Update creates nothing";
  maker.SetXPath(Utf8String("/save/party"));
  maker.SetAction(Utf8String("Update"));
  ASSERT_NE(maker.GetXPathNode(), nullptr);
  EXPECT_EQ(maker.GetListElement(), maker.GetXPathNode());
  EXPECT_EQ(maker.GetXPathNode()->GetChildCount(), 3u);
}

TEST(XmlDataMakerTest, TheSelectionFollowsAListChangedByUpdate) {
  ToviXmlDataMaker maker;
  LoadDocument(maker, R"(<a><one><r v="1"/><r v="2"/></one><two><r v="3"/></two></a>)", "/a/one");
  Apply(maker, {{"AttributeName", "v"}, {"Index", "1"}});
  EXPECT_EQ(Read(maker, "StringValue"), "2");
  Apply(maker, {{"XPath", "/a/two"}, {"Action", "Update"}});
  EXPECT_EQ(maker.GetSelectedRecord(), nullptr) << "the new list has no second record";
  EXPECT_EQ(Read(maker, "StringValue"), "");
  Apply(maker, {{"StringValue", "x"}, {"Action", "SetText"}});
  EXPECT_EQ(DocumentText(maker), R"(<a><one><r v="1"/><r v="2"/></one><two><r v="3"/></two></a>)")
      << "no edit reaches the old list";
  Apply(maker, {{"Index", "0"}});
  EXPECT_EQ(Read(maker, "StringValue"), "3");
}

TEST(XmlDataMakerTest, AnIndexBeyondTheCapIsRefused) {
  ToviXmlDataMaker maker;
  maker.SetXPath(Utf8String("/data/item"));
  for (const char* text : {"65536", "2147483647"}) {
    ASSERT_TRUE(maker.SetValueFromString("Index", Utf8String(text), Local));
    EXPECT_EQ(maker.GetIndex(), -1) << text;
    EXPECT_EQ(maker.GetSortedIndex(), -1) << text;
    ASSERT_NE(maker.GetListElement(), nullptr);
    EXPECT_EQ(maker.GetListElement()->GetChildCount(), 0u) << text << " grew the list";
  }
  maker.SetIndex(ToviXmlDataMaker::kMaxRecords - 1);
  EXPECT_EQ(maker.GetIndex(), ToviXmlDataMaker::kMaxRecords - 1);
  EXPECT_EQ(maker.GetListElement()->GetChildCount(), static_cast<std::size_t>(ToviXmlDataMaker::kMaxRecords));
  maker.SetIndex(ToviXmlDataMaker::kMaxRecords + 10);
  EXPECT_EQ(maker.GetIndex(), -1);
  EXPECT_EQ(maker.GetListElement()->GetChildCount(), static_cast<std::size_t>(ToviXmlDataMaker::kMaxRecords));
}

TEST(XmlDataMakerTest, TheMakerCarriesItsTypeAndProperties) {
  ToviXmlDataMaker maker;
  EXPECT_TRUE(maker.IsKindOf("ToviXmlDataMaker"));
  EXPECT_TRUE(maker.IsKindOf("ResourceDictionary"));
  EXPECT_EQ(Read(maker, "SortedIndex"), "-1");
  EXPECT_EQ(Read(maker, "index"), "-1");
  EXPECT_EQ(Read(maker, "IntValue"), "0");
  EXPECT_EQ(Read(maker, "Action"), "");
  EXPECT_EQ(maker.GetDocument() != nullptr, true);
}

}  // namespace
