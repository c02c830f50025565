// The data-sheet reader: "Row" and "XmlFormat" texts as tables, and the
// reader writing the selected rows of a sheet into its document.

#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/SsdRowList.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "MemorySheets.h"

namespace Application::Main::ToviInterface::CustomControl::ssd_data_reader_test {

using test_support::MemorySheet;
using test_support::MemorySheets;
using Yorb::Misc::Utf8String;

// The ids a row list reads from a sheet holding ids 0 to `lastId`.
std::vector<std::int32_t> ReadIds(const std::string& text, std::int32_t lastId) {
  const std::vector<std::int32_t> rows = ParseRowList(text);
  std::vector<std::int32_t> ids;
  RowCursor cursor(rows);
  while (!cursor.IsDone() && cursor.GetCurrent() <= lastId && ids.size() < 100) {
    ids.push_back(cursor.GetCurrent());
    cursor.Advance();
  }
  return ids;
}

TEST(SsdRowListTest, RowTextsSelectIds) {
  struct RowCase {
    const char* text;
    std::vector<std::int32_t> entries;
    std::vector<std::int32_t> ids;
  };
  const RowCase cases[] = {
      {"3, 7-5, 10-", {3, 5, kRowRangeMark, 7, 10, kRowOpenMark}, {3, 5, 6, 7, 10, 11, 12}},
      {"3 7-5 10-0", {3, 5, kRowRangeMark, 7, 10, kRowOpenMark}, {3, 5, 6, 7, 10, 11, 12}},
      {"4-4", {4}, {4}},
      {"0", {0}, {0}},
      {"2-3,1", {2, kRowRangeMark, 3, 1}, {2, 3, 1}},
      {"x", {0}, {0}},
      {"", {}, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRowList(c.text), c.entries);
    EXPECT_EQ(ReadIds(c.text, 12), c.ids);
  }
}

TEST(SsdRowListTest, XmlFormatKeepsEmptyFieldsInPlace) {
  EXPECT_EQ(ParseColumnNames("Name,,Level"), (std::vector<std::string>{"Name", "", "Level"}));
  EXPECT_EQ(ParseColumnNames("A,B,"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ParseColumnNames(""), (std::vector<std::string>{}));
  EXPECT_EQ(ParseColumnNames(std::string(300, ',')).size(), kMaxColumnNames);
}

class SsdDataReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Tovi::InstallThreadContext();
    context_.sheets = &sheets_;
  }
  void TearDown() override { ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // The document as "name(attr=value ...)" per element below the root.
  static std::string Describe(const Component::Xml::DOM_Node& node) {
    std::string text;
    for (const Component::Xml::DOM_Node* child : node.GetChildren()) {
      if (!child->IsElement()) continue;
      text += std::string(child->GetName().GetBuffer(), child->GetName().GetByteLength()) + "(";
      bool first = true;
      for (const Component::Xml::DOM_Attr* attribute : child->GetAttributes()) {
        if (!first) text += " ";
        first = false;
        text += std::string(attribute->GetName().GetBuffer(), attribute->GetName().GetByteLength()) + "=" +
                std::string(attribute->GetValue().GetBuffer(), attribute->GetValue().GetByteLength());
      }
      text += Describe(*child) + ")";
    }
    return text;
  }

  MemorySheets sheets_;
  CustomControlContext context_;
};

TEST_F(SsdDataReaderTest, SelectedRowsBecomeElementsWithNamedColumns) {
  using namespace Component::Excel;
  MemorySheet& sheet = sheets_.Add(
      "items", {kColumnString, kColumnS32, kColumnS16, kColumnBool, kColumnFloat, kColumnU32, kColumnBinary});
  for (std::int32_t id = 1; id <= 12; ++id) {
    sheet.AddInts(static_cast<std::uint32_t>(id), {0, id * 10, -id, id % 2, 0, 0, 0});
    test_support::MemoryRow& row = sheet.Row(static_cast<std::uint32_t>(id));
    row.texts.push_back(std::make_unique<Utf8String>(("item" + std::to_string(id)).c_str()));
    row.values[0].text = row.texts.back().get();
    row.values[2].bits = static_cast<std::uint32_t>(0xABCD0000U | static_cast<std::uint16_t>(-id));
    row.values[4].real = 0.5F * static_cast<float>(id);
    row.values[5].bits = 4000000000U;
  }
  sheet.rows.erase(9);

  TalmereSsdDataReader reader(context_);
  reader.SetXPath(Utf8String("/Root/Item"));
  reader.SetSheetName(Utf8String("items"));
  reader.SetXmlFormat(Utf8String("Name,,Small,Flag,Real,Big,Blob"));
  EXPECT_FALSE(reader.IsReading());
  reader.SetRow(Utf8String("3, 7-5, 10-"));
  ASSERT_TRUE(reader.IsReading());
  // Row 6 is still loading on the first look: the pass waits there.
  sheet.late.insert(6);
  reader.ReadStep();
  EXPECT_TRUE(reader.IsReading());
  reader.ReadStep();
  EXPECT_FALSE(reader.IsReading());
  EXPECT_EQ(Describe(reader.GetOwnDocument()),
            "Root("
            "Item(Name=item3 Small=-3 Flag=True Real=1.500000 Big=4000000000 Blob=)"
            "Item(Name=item5 Small=-5 Flag=True Real=2.500000 Big=4000000000 Blob=)"
            "Item(Name=item6 Small=-6 Flag=False Real=3.000000 Big=4000000000 Blob=)"
            "Item(Name=item7 Small=-7 Flag=True Real=3.500000 Big=4000000000 Blob=)"
            "Item(Name=item10 Small=-10 Flag=False Real=5.000000 Big=4000000000 Blob=)"
            "Item(Name=item11 Small=-11 Flag=True Real=5.500000 Big=4000000000 Blob=)"
            "Item(Name=item12 Small=-12 Flag=False Real=6.000000 Big=4000000000 Blob=))");
  ASSERT_NE(reader.GetXPathNode(), nullptr);
  EXPECT_EQ(
      std::string(static_cast<const Component::Xml::DOM_Node*>(reader.GetXPathNode())->GetName().GetBuffer()),
      "Item");
}

TEST_F(SsdDataReaderTest, AMissingSheetIsWaitedForAndIncompleteSettingsReadNothing) {
  MemorySheet& sheet = sheets_.Add("levels");
  sheet.AddInts(4, {40, 41});
  sheet.AddInts(5, {50, 51});
  sheets_.hidden.insert("levels");

  TalmereSsdDataReader reader(context_);
  reader.SetXPath(Utf8String("/Levels/Level"));
  reader.SetRow(Utf8String("4-4"));
  reader.SetSheetName(Utf8String("levels"));
  // No column names yet: nothing starts.
  EXPECT_FALSE(reader.IsReading());
  reader.SetXmlFormat(Utf8String("A,B"));
  ASSERT_TRUE(reader.IsReading());
  reader.ReadStep();
  EXPECT_TRUE(reader.IsReading());
  sheets_.hidden.clear();
  reader.ReadStep();
  EXPECT_EQ(Describe(reader.GetOwnDocument()), "Levels(Level(A=40 B=41))");

  // An empty "Row" stops and empties the document.
  reader.SetRow(Utf8String(""));
  EXPECT_FALSE(reader.IsReading());
  EXPECT_EQ(Describe(reader.GetOwnDocument()), "");
}

// The rows' attributes live in the reader's own text store until the
// document is emptied: an element taken out before that, or given nodes by
// a write, keeps its values after the store is gone.
TEST_F(SsdDataReaderTest, RowsTakenOutOrWrittenKeepTheirAttributesAfterARestart) {
  MemorySheet& sheet = sheets_.Add("levels");
  sheet.AddInts(4, {40, 41});
  sheet.AddInts(5, {50, 51});
  sheet.AddInts(6, {60, 61});

  TalmereSsdDataReader reader(context_);
  reader.SetXPath(Utf8String("/Levels/Level"));
  reader.SetSheetName(Utf8String("levels"));
  reader.SetXmlFormat(Utf8String("A,B"));
  reader.SetRow(Utf8String("4-6"));
  reader.ReadStep();
  ASSERT_EQ(Describe(reader.GetOwnDocument()), "Levels(Level(A=40 B=41)Level(A=50 B=51)Level(A=60 B=61))");

  Component::Xml::DOM_Node* levels = reader.GetOwnDocument().GetFirstChild();
  ASSERT_NE(levels, nullptr);
  auto* first = static_cast<Component::Xml::DOM_Element*>(levels->GetChildAt(0));
  first->SetAttribute(Utf8String("C"), Utf8String("x"));
  std::unique_ptr<Component::Xml::DOM_Node> taken(levels->RemoveChild(levels->GetChildAt(1)));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(Describe(reader.GetOwnDocument()), "Levels(Level(A=40 B=41 C=x)Level(A=60 B=61))");

  // A new selection empties the document and gives the store back.
  reader.SetRow(Utf8String("6-6"));
  reader.ReadStep();
  EXPECT_EQ(Describe(reader.GetOwnDocument()), "Levels(Level(A=60 B=61))");
  EXPECT_EQ(std::string(taken->GetAttribute(Utf8String("A")).GetBuffer()), "50");
  EXPECT_EQ(std::string(taken->GetAttribute(Utf8String("B")).GetBuffer()), "51");
  EXPECT_EQ(std::string(taken->GetName().GetBuffer()), "Level");

  // Repeated names keep the last value, written one attribute at a time.
  reader.SetXmlFormat(Utf8String("A,A"));
  reader.ReadStep();
  EXPECT_EQ(Describe(reader.GetOwnDocument()), "Levels(Level(A=61))");
}

}  // namespace Application::Main::ToviInterface::CustomControl::ssd_data_reader_test
