#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/PropertyElementRows.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlResources.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"
#include "Component/source/Tovi/Templates/TemplateLoader.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Tovi/XmlData/ResourceEntryIndex.h"
#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Tovi::Markup::resource_markup_test {
namespace {

using Tovi::XmlData::GetResourceDictionary;
using Tovi::XmlData::GetResourceDictionaryCount;
using Tovi::XmlData::ResourceDictionary;
using Yorb::Misc::Utf8String;

// Dictionary files (each well-formed: xmllint --noout accepts it).
constexpr const char* kTitleXml =
    R"(<ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
    R"(<ControlTemplate x:Key="Title" TargetType="{x:Type Button}"><Grid/></ControlTemplate>)"
    R"(<ControlTemplate x:Key="Loose" TargetType="Button"><Grid/></ControlTemplate>)"
    R"(<Style x:Key="Heading"/>)"
    R"(</ResourceDictionary>)";
constexpr const char* kSecondXml =
    R"(<ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
    R"(<ControlTemplate x:Key="Title"><Grid/></ControlTemplate>)"
    R"(<ControlTemplate x:Key="OnlyHere" TargetType="{x:Type Label}"><Grid/></ControlTemplate>)"
    R"(<ControlTemplate TargetType="{x:Type Label}"><Grid/></ControlTemplate>)"
    R"(</ResourceDictionary>)";
constexpr const char* kWithSourceXml =
    R"(<ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" Source="second.xml">)"
    R"(<ControlTemplate x:Key="Title"/></ResourceDictionary>)";
constexpr const char* kRecordsXml = R"(<save><party><member name="Ayla"/></party></save>)";

// A root markup object standing for an element already made (its tag is
// the markup object's name), as the element table's rows see their parent.
class ElementMarkup final : public MarkupObject {
 public:
  ElementMarkup(XamlControlContainer& container, FrameworkElement* element, const char* tag)
      : MarkupObject(nullptr, container, Utf8String(tag)) {
    SetElement(element);
  }
  ~ElementMarkup() override { SetElement(nullptr); }
};

// A parsed form fragment; the document element is the property element.
class Fragment {
 public:
  explicit Fragment(const char* xml) { parser_.Parse(xml, -1); }
  const Component::Xml::DOM_Node& Node() const { return *parser_.GetDocument()->GetDocumentElement(); }

 private:
  Component::Xml::DOMParser parser_;
};

class ResourceMarkupTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    WriteToolkit("title.xml", kTitleXml);
    WriteToolkit("second.xml", kSecondXml);
    WriteToolkit("withsource.xml", kWithSourceXml);
    WriteToolkit("records.xml", kRecordsXml);
  }

  void ReadResourcesOf(FrameworkElement& element, const char* xml) {
    ElementMarkup markup(container_, &element, "Button");
    const Fragment fragment(xml);
    ReadResources(markup, fragment.Node());
  }

  XamlControlContainer container_;
};

TEST_F(ResourceMarkupTest, OnlySourceFilesAreLoadedAndInlineEntriesAreNotRead) {
  FrameworkElement element;
  MarkupThreadState::Get().ResetNameCounter();
  ReadResourcesOf(
      element,
      R"(<Button.Resources>)"
      R"(<ResourceDictionary Source="title.xml"><ControlTemplate x:Key="Inline"><Grid/></ControlTemplate>)"
      R"(</ResourceDictionary>)"
      R"(<ResourceDictionary><ControlTemplate x:Key="NoSource"/></ResourceDictionary>)"
      R"(<Unknown Source="second.xml"/>)"
      R"(</Button.Resources>)");
  ASSERT_EQ(GetResourceDictionaryCount(element), 1u) << "a dictionary without Source makes nothing";
  ResourceDictionary* dictionary = GetResourceDictionary(element, 0);
  EXPECT_EQ(dictionary->GetSharedKey(), "\\title.xml");
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(Utf8String("\\title.xml")), 1u);
  // The walks: .Resources and the two dictionary elements; an inline entry
  // read would have counted a walk of its own.
  EXPECT_EQ(MarkupThreadState::Get().GetNameCounter(), 3u);
}

TEST_F(ResourceMarkupTest, DictionariesAttachInDocumentOrderAndShareTheirDocuments) {
  FrameworkElement first;
  FrameworkElement second;
  const char* xml = R"(<Button.Resources xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
                    R"(<ResourceDictionary Source="title.xml" x:Key="Main"/>)"
                    R"(<ResourceDictionary.MergedDictionaries><ResourceDictionary Source="second.xml"/>)"
                    R"(</ResourceDictionary.MergedDictionaries></Button.Resources>)";
  ReadResourcesOf(first, xml);
  ReadResourcesOf(second, R"(<Button.Resources><ResourceDictionary Source="title.xml"/></Button.Resources>)");
  ASSERT_EQ(GetResourceDictionaryCount(first), 1u) << "merged dictionaries are read inside a dictionary only";
  EXPECT_EQ(GetResourceDictionary(first, 0)->GetKey(), Utf8String("Main")) << "other attributes reach it";
  EXPECT_EQ(GetResourceDictionary(first, 0)->GetDocument(), GetResourceDictionary(second, 0)->GetDocument());
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(Utf8String("\\title.xml")), 2u);

  FrameworkElement merged;
  ReadResourcesOf(merged,
                  R"(<Button.Resources><ResourceDictionary Source="title.xml">)"
                  R"(<ResourceDictionary.MergedDictionaries><ResourceDictionary Source="second.xml"/>)"
                  R"(</ResourceDictionary.MergedDictionaries></ResourceDictionary></Button.Resources>)");
  ASSERT_EQ(GetResourceDictionaryCount(merged), 2u);
  EXPECT_EQ(GetResourceDictionary(merged, 0)->GetSharedKey(), "\\title.xml");
  EXPECT_EQ(GetResourceDictionary(merged, 1)->GetSharedKey(), "\\second.xml") << "merged ones follow";
}

TEST_F(ResourceMarkupTest, ADataMakerIsMadeWithOrWithoutSourceAndCopiesItsFile) {
  FrameworkElement element;
  ReadResourcesOf(element, R"(<Button.Resources xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
                           R"(<ToviXmlDataMaker Source="records.xml" XPath="/save/party"/>)"
                           R"(<ToviXmlDataMaker x:Key="Empty"/></Button.Resources>)");
  ASSERT_EQ(GetResourceDictionaryCount(element), 2u);
  auto* maker = dynamic_cast<XmlData::ToviXmlDataMaker*>(GetResourceDictionary(element, 0));
  ASSERT_NE(maker, nullptr);
  ASSERT_NE(maker->GetPrivateDocument(), nullptr) << "a data source edits its own copy";
  EXPECT_EQ(maker->GetDocument(), maker->GetPrivateDocument());
  EXPECT_NE(maker->GetXPathNode(), nullptr);
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(Utf8String("\\records.xml")), 0u);
  EXPECT_NE(dynamic_cast<XmlData::ToviXmlDataMaker*>(GetResourceDictionary(element, 1)), nullptr);
}

TEST_F(ResourceMarkupTest, SourcePathFollowsTheCurrentDirectory) {
  const Fragment fragment(R"(<ResourceDictionary source="lower.xml" Source="dir\a.xml"/>)");
  EXPECT_EQ(SourcePath(fragment.Node()), Utf8String("\\dir\\a.xml"));
  Tovi::Utility::SetCurrentDirectory(Utf8String(Root().c_str()));
  EXPECT_EQ(SourcePath(fragment.Node()), Utf8String("dir\\a.xml")) << "written as is";
  Tovi::Utility::SetCurrentDirectory(Utf8String());
  const Fragment none(R"(<ResourceDictionary source="lower.xml"/>)");
  EXPECT_TRUE(SourcePath(none.Node()).IsEmpty()) << "the attribute name is exact";
}

struct LookupCase {
  const char* name;
  const char* key;
  const char* type;
  const char* tag;
  // The dictionary found: 0 none, 1 title.xml, 2 second.xml.
  int found;
  const char* outType;
};

const LookupCase kLookupCases[] = {
    {"KeyWithType", "Title", "", "ControlTemplate", 1, "Button"},
    {"KeyCaseDiffers", "title", "", "ControlTemplate", 0, ""},
    {"SecondDictionaryWhenOnlyItHasTheKey", "OnlyHere", "", "ControlTemplate", 2, "Label"},
    {"TypeOnlyFindsTheFirstKeylessEntry", "", "Label", "ControlTemplate", 2, "Label"},
    {"TargetTypeWithoutExtensionGivesNoType", "Loose", "", "ControlTemplate", 1, ""},
    {"OtherEntryTag", "Heading", "", "Style", 1, ""},
    {"TagIsExact", "Heading", "", "style", 0, ""},
    {"Missing", "Nothing", "", "ControlTemplate", 0, ""},
};

class TemplateLookupTest : public ResourceMarkupTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(TemplateLookupTest, TheElementsDictionariesAreSearchedInOrder) {
  const LookupCase& c = GetParam();
  FrameworkElement parent;
  ReadResourcesOf(parent, R"(<Button.Resources><ResourceDictionary Source="title.xml"/>)"
                          R"(<ResourceDictionary Source="second.xml"/></Button.Resources>)");
  FrameworkElement child;
  parent.AddLogicalChild(child);
  TemplateMarkupObject root(nullptr, container_, &child);
  XamlStaticResource lookup(root, &child, Utf8String(c.key), Utf8String(c.type), Utf8String(c.tag), nullptr);
  Utf8String outType;
  ResourceDictionary* found = lookup.FindResourceDictionary(lookup, Utf8String(c.key), outType);
  ResourceDictionary* expected = c.found == 0 ? nullptr : GetResourceDictionary(parent, c.found - 1);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(outType, Utf8String(c.outType));
  EXPECT_EQ(lookup.Resolve(), c.found != 0);
  EXPECT_EQ(lookup.GetType(), Utf8String(c.outType)) << "the walk tells the requester the entry's type";
  parent.RemoveLogicalChild(child);
}

INSTANTIATE_TEST_SUITE_P(Lookups, TemplateLookupTest, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// The index of a shared document answers what the search of any other
// document finds: the same file attached shared and as a private copy.
TEST_P(TemplateLookupTest, ASharedDocumentsIndexAnswersAsTheSearch) {
  const LookupCase& c = GetParam();
  FrameworkElement sharedHolder;
  FrameworkElement privateHolder;
  ReadResourcesOf(sharedHolder, R"(<Button.Resources><ResourceDictionary Source="title.xml"/>)"
                                R"(<ResourceDictionary Source="second.xml"/></Button.Resources>)");
  ReadResourcesOf(privateHolder, R"(<Button.Resources><ToviXmlDataMaker Source="title.xml"/>)"
                                 R"(<ToviXmlDataMaker Source="second.xml"/></Button.Resources>)");
  ASSERT_NE(GetResourceDictionary(sharedHolder, 0)->GetEntryIndex(), nullptr);
  ASSERT_EQ(GetResourceDictionary(privateHolder, 0)->GetEntryIndex(), nullptr);
  std::vector<int> answers;
  std::vector<Utf8String> types;
  for (FrameworkElement* holder : {&sharedHolder, &privateHolder}) {
    TemplateMarkupObject root(nullptr, container_, holder);
    XamlStaticResource lookup(root, holder, Utf8String(c.key), Utf8String(c.type), Utf8String(c.tag),
                              nullptr);
    Utf8String outType;
    ResourceDictionary* found = lookup.FindResourceDictionary(lookup, Utf8String(c.key), outType);
    answers.push_back(found == nullptr ? 0 : found == GetResourceDictionary(*holder, 0) ? 1 : 2);
    types.push_back(outType);
  }
  EXPECT_EQ(answers[0], c.found);
  EXPECT_EQ(answers[1], c.found);
  EXPECT_EQ(types[0], types[1]);
}

TEST(TypeKeyTest, TheIndexReadsTargetTypesAsTheExtensionReaderDoes) {
  XamlControlContainer container;
  MarkupObject root(nullptr, container, Utf8String());
  for (const char* text : {"{x:Type Button}", "{x:type Button}", "Button", "{x:Type}", "{x:Type A B}",
                           "{x:Type A, a}", "{x:Type A,B}", "{x:Type A=1 B=2}", "{x:Type ElementName=X}",
                           "{x:Type RelativeSource {RelativeSource TemplatedParent}}",
                           "{x:Type RelativeSource {RelativeSource TemplatedParent} Label}",
                           "{Binding Button}", "{x:TypeButton}", "", "{x:Type  Button  }"}) {
    FrameworkElement* source = nullptr;
    ExtensionMap map;
    const bool single = root.ParseExtension("{x:Type", Utf8String(text), source, map) && map.size() == 1;
    Utf8String indexed;
    EXPECT_EQ(XmlData::ResourceEntryIndex::SingleTypeKey(text, indexed), single) << text;
    if (single) {
      EXPECT_EQ(indexed, map.begin()->first) << text;
    }
  }
}

struct FilterCase {
  const char* name;
  const char* wantedKey;
  const char* wantedType;
  const char* key;         // null: no x:Key attribute
  const char* targetType;  // null: no TargetType attribute
  bool built;
  const char* typeAfter;
};

const FilterCase kFilterCases[] = {
    {"NothingWanted", "", "", "Title", nullptr, false, ""},
    {"KeyIgnoresCase", "Title", "", "title", "{x:Type Button}", true, "Button"},
    {"KeyWithoutTargetTypeLeavesTheTypeEmpty", "Title", "", "Title", nullptr, true, ""},
    {"OtherKey", "Title", "Button", "Other", nullptr, false, "Button"},
    {"TypeIgnoresCase", "", "Button", "Any", "{x:Type button}", true, "Button"},
    {"OtherType", "", "Label", nullptr, "{x:Type Button}", false, "Label"},
    {"TargetTypeWithoutExtensionMatchesAnyType", "", "Label", nullptr, "Button", true, "Label"},
    {"KeyAndTypeBothFit", "Title", "Button", "Title", "{x:Type Button}", true, "Button"},
};

class TemplateEntryFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(TemplateEntryFilterTest, EndAttributesDecidesWhetherTheEntryIsBuilt) {
  const FilterCase& c = GetParam();
  XamlControlContainer container;
  MarkupObject root(nullptr, container, Utf8String());
  const Utf8String wantedKey(c.wantedKey);
  Utf8String wantedType(c.wantedType);
  XamlFrameworkTemplate entry(root, &wantedKey, &wantedType, nullptr);
  const Fragment node("<ControlTemplate/>");
  if (c.key != nullptr) {
    entry.SetAttribute(node.Node(), Utf8String("x:Key"), Utf8String(c.key));
  }
  if (c.targetType != nullptr) {
    entry.SetAttribute(node.Node(), Utf8String("TargetType"), Utf8String(c.targetType));
  }
  EXPECT_EQ(entry.EndAttributes(), c.built);
  EXPECT_EQ(wantedType, Utf8String(c.typeAfter));
}

INSTANTIATE_TEST_SUITE_P(Entries, TemplateEntryFilterTest, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(ResourceMarkupTest, ADictionaryNoElementTakesIsDeletedWithItsMarkup) {
  FrameworkElement holder;
  ReadResourcesOf(holder,
                  R"(<Button.Resources><ResourceDictionary Source="withsource.xml"/></Button.Resources>)");
  const Utf8String second("\\second.xml");
  ASSERT_EQ(ResourceDictionary::GetSharedUseCount(second), 0u);
  // A look-up without a control: the found document's root names a Source,
  // whose dictionary no element holds.
  ElementMarkup root(container_, &holder, "Button");
  XamlStaticResource lookup(root, nullptr, Utf8String("Title"), Utf8String(), Utf8String("ControlTemplate"),
                            nullptr);
  EXPECT_TRUE(lookup.Resolve());
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(second), 0u) << "its use was given back, nothing leaked";
  EXPECT_EQ(GetResourceDictionaryCount(holder), 1u);
}

TEST_F(ResourceMarkupTest, ATemplatesStaticResourceSetsTheControlsTemplateAtOnce) {
  Tovi::Controls::Control control;
  ElementMarkup markup(container_, &control, "Button");
  const Fragment fragment(
      R"(<Button.Template><StaticResource ResourceKey="Title"/><Other/></Button.Template>)");
  ReadTemplate(markup, fragment.Node());
  ASSERT_NE(control.GetTemplate(), nullptr);
  EXPECT_EQ(control.GetTemplate()->GetMarkupText(), Utf8String("Title"));
  EXPECT_EQ(control.GetTemplate()->GetRoot(), nullptr) << "the tree is built when the control is initialised";
}

TEST_F(ResourceMarkupTest, AnInitialisedControlLooksItsTemplateUpThroughItsParents) {
  const Templates::ScopedMarkupTemplateLoader loader;
  FrameworkElement parent;
  ReadResourcesOf(parent,
                  R"(<Button.Resources><ResourceDictionary Source="withsource.xml"/></Button.Resources>)");
  struct ControlCase {
    const char* key;
    bool loaded;
  };
  for (const ControlCase c : {ControlCase{"Title", true}, ControlCase{"Missing", false}}) {
    auto control = std::make_unique<Tovi::Controls::Control>();
    parent.AddLogicalChild(*control);
    control->SetValueFromString("Template", Utf8String(c.key), Local);
    ASSERT_NE(control->GetTemplate(), nullptr);
    EXPECT_FALSE(control->GetTemplate()->IsBuildTried()) << c.key << ": nothing before initialisation";
    control->OnInitialized();
    EXPECT_TRUE(control->GetTemplate()->IsBuildTried()) << c.key;
    EXPECT_EQ(control->GetTemplate()->IsLoaded(), c.loaded) << c.key;
    // The found document's own Source hangs one more dictionary on the
    // control.
    EXPECT_EQ(GetResourceDictionaryCount(*control), c.loaded ? 1u : 0u) << c.key;
    parent.RemoveLogicalChild(*control);
  }
}

}  // namespace
}  // namespace Tovi::Markup::resource_markup_test
