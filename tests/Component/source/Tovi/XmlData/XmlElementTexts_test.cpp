#include "Component/source/Tovi/XmlData/XmlElementTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/Data/BindingMaps.h"
#include "Component/source/Tovi/Data/BindingTestElements.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "XmlDataTestSupport.h"

namespace Tovi::XmlData::XmlElementTextsTest {

using Tovi::Data::Test::BoundElement;
using Tovi::XmlData::FormatXmlElement;
using Tovi::XmlData::ToviXmlDataMaker;
using Yorb::Misc::Utf8String;

class XmlElementTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::Data::InstallBindings();
    Tovi::XmlData::InstallXmlElementTexts();
    Tovi::XmlData::Testing::LoadDocument(*maker_, Tovi::XmlData::Testing::kPartyXml, "/save/party");
  }
  void TearDown() override { Tovi::Data::BindingMaps::Get().SetXmlElementTexts(nullptr); }

  static void Frame() { Tovi::DependencyObject::RunInitializeQueue(); }

  // The pointer text of the record the data source selects at `index`.
  std::string RecordText(int index) {
    maker_->SetIndex(index);
    Utf8String text;
    FormatXmlElement(maker_->GetSelectedRecord(), text);
    return text.GetBuffer();
  }

  // A fresh element whose Title binds `expression` with `context` as its
  // data context; answers the Title after the first transfer.
  static std::string Bound(const std::string& context, const char* expression) {
    BoundElement element("element");
    element.Write("DataContext", context.c_str());
    element.Write("Title", "untouched");
    EXPECT_TRUE(element.Write("Title", expression));
    Frame();
    return element.Read("Title");
  }

  std::unique_ptr<ToviXmlDataMaker> maker_ = std::make_unique<ToviXmlDataMaker>();
};

TEST_F(XmlElementTextsTest, ABindingsXPathReadsAnAttributeOfADataSourceRecord) {
  const std::string bren = RecordText(1);
  ASSERT_FALSE(bren.empty());
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"the record's name", "{Binding XPath=@name}", "Bren"},
      {"the record's hit points", "{Binding XPath=@hp}", "80"},
      {"an attribute the record lacks reads empty", "{Binding XPath=@mp}", ""},
      {"the record has no text", "{Binding XPath=text()}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bound(bren, c.expression), c.expected);
  }
}

TEST_F(XmlElementTextsTest, TheTextOfARecordFollowsTheDataSourcesEdit) {
  const std::string ayla = RecordText(0);
  maker_->SetStringValue(Utf8String("lead"));
  maker_->SetAction(Utf8String("SetText"));
  EXPECT_EQ(Bound(ayla, "{Binding XPath=text()}"), "lead");
}

TEST_F(XmlElementTextsTest, ATextThatNamesNoLiveRecordIsLeftAsItIs) {
  const std::string cato = RecordText(2);
  // Not an element of a listed document: an address that no record has.
  EXPECT_EQ(Bound("0x10", "{Binding XPath=@name}"), "0x10");
  EXPECT_EQ(Bound("Cato", "{Binding XPath=@name}"), "Cato");
  // The record removed: its old pointer text names nothing any more.
  maker_->SetAction(Utf8String("RemoveIndex"));
  EXPECT_EQ(Bound(cato, "{Binding XPath=@name}"), cato);
  // The data source and its document gone.
  const std::string ayla = RecordText(0);
  maker_.reset();
  EXPECT_EQ(Bound(ayla, "{Binding XPath=@name}"), ayla);
}

}  // namespace Tovi::XmlData::XmlElementTextsTest
