#include "Component/source/Tovi/XmlData/ResourceDictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Tovi::XmlData::resource_dictionary_test {
namespace {

using Component::Xml::DOM_Node;
using Tovi::Xml::XmlDocument;
using Tovi::Xml::XmlElement;
using Yorb::Misc::Utf8String;

// Well-formed fixtures (xmllint --noout accepts each).
constexpr const char* kTemplatesXml =
    R"(<ResourceDictionary xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)"
    R"(<ControlTemplate x:Key="Plain"><Grid/></ControlTemplate></ResourceDictionary>)";
constexpr const char* kPartyXml = R"(<save><party><member name="Ayla"/></party></save>)";

std::string Text(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

std::string Read(const DependencyObject& object, const char* name) {
  Utf8String out;
  EXPECT_TRUE(object.GetValueAsString(name, out)) << name;
  return Text(out);
}

class ResourceDictionaryTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    WriteToolkit("templates.xml", kTemplatesXml);
    WriteToolkit("party.xml", kPartyXml);
    WriteToolkit("empty.xml", "");
  }
};

TEST_F(ResourceDictionaryTest, TwoDictionariesOfOnePathShareOneCountedDocument) {
  const Utf8String path("\\templates.xml");
  auto first = std::make_unique<ResourceDictionary>();
  first->LoadShared(path);
  auto second = std::unique_ptr<ResourceDictionary>(LoadResourceDictionary(path));
  ASSERT_NE(first->GetDocument(), nullptr);
  EXPECT_EQ(first->GetDocument(), second->GetDocument()) << "parsed once";
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 2u);
  EXPECT_EQ(first->GetSharedKey(), "\\templates.xml");
  first.reset();
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 1u);
  ASSERT_NE(second->GetDocument(), nullptr);
  EXPECT_NE(second->GetDocument()->GetDocumentElement(), nullptr) << "the document stays whole";
  second.reset();
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 0u) << "the entry goes with its last user";
}

TEST_F(ResourceDictionaryTest, PathsAreComparedByteForByte) {
  // The file system may or may not fold case; the cache never does.
  WriteToolkit("Templates.xml", kTemplatesXml);
  const std::size_t before = ResourceDictionary::GetSharedDocumentCount();
  ResourceDictionary lower;
  ResourceDictionary upper;
  lower.LoadShared(Utf8String("\\templates.xml"));
  upper.LoadShared(Utf8String("\\Templates.xml"));
  EXPECT_EQ(ResourceDictionary::GetSharedDocumentCount(), before + 2);
  EXPECT_NE(lower.GetDocument(), upper.GetDocument());
}

TEST_F(ResourceDictionaryTest, AnUnreadableFileLeavesAnEmptyEntryAndNoDocument) {
  const Utf8String path("\\missing.xml");
  ResourceDictionary first;
  first.LoadShared(path);
  EXPECT_EQ(first.GetDocument(), nullptr);
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 1u);
  ResourceDictionary second;
  second.LoadShared(path);
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 2u);
  ASSERT_NE(second.GetDocument(), nullptr) << "later loads get the cached empty document";
  EXPECT_EQ(second.GetDocument()->GetChildCount(), 0u);
}

TEST_F(ResourceDictionaryTest, ThreadsLoadingOnePathShareTheFirstParse) {
  const Utf8String path("\\templates.xml");
  constexpr int kThreads = 4;
  std::vector<const XmlDocument*> seen(kThreads, nullptr);
  std::vector<std::uint32_t> counts(kThreads, 0);
  std::atomic<int> loaded{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      {
        ResourceDictionary dictionary;
        dictionary.LoadShared(path);
        seen[static_cast<std::size_t>(i)] = dictionary.GetDocument();
        loaded.fetch_add(1);
        // Every thread holds its use until all have loaded.
        while (loaded.load() < kThreads) {
          std::this_thread::yield();
        }
        counts[static_cast<std::size_t>(i)] = ResourceDictionary::GetSharedUseCount(path);
        loaded.fetch_add(1);
        while (loaded.load() < 2 * kThreads) {
          std::this_thread::yield();
        }
      }
      Tovi::ThreadContext::Uninstall();
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_NE(seen[static_cast<std::size_t>(i)], nullptr);
    EXPECT_EQ(seen[static_cast<std::size_t>(i)], seen[0]) << "one parse for every thread";
    EXPECT_EQ(counts[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(kThreads));
  }
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(path), 0u);
}

struct XPathCase {
  const char* name;
  bool readOnly;  // shared (plain elements) or private (XmlElements)
  const char* xpath;
  const char* expectedName;  // null: no node
};

const XPathCase kXPathCases[] = {
    {"SlashIsTheDocumentNodeWhichIsNoElement", false, "/", nullptr},
    {"DoubleSlashLikewise", false, "//save", nullptr},
    {"DocumentElementOfAPrivateCopy", false, "/save", "save"},
    {"NestedElementOfAPrivateCopy", false, "/save/party/member", "member"},
    {"DocumentElementOfASharedDocumentIsNoXmlElement", true, "/save", nullptr},
    {"NestedElementOfASharedDocumentLikewise", true, "/save/party", nullptr},
    {"MissingSegment", false, "/save/bench", nullptr},
    {"NamesCompareByteForByte", false, "/Save", nullptr},
    {"WithoutLeadingSlash", false, "save", nullptr},
    {"Empty", false, "", nullptr},
};

class ResourceDictionaryXPathTest : public ResourceDictionaryTest,
                                    public testing::WithParamInterface<XPathCase> {};

// A dictionary that edits its document: a Source gives it a private copy.
class WritableDictionary final : public ResourceDictionary {
 public:
  WritableDictionary() { SetReadOnly(false); }
  using ResourceDictionary::FindByPath;
};

TEST_P(ResourceDictionaryXPathTest, XPathSelectsOnlyXmlElements) {
  const XPathCase& c = GetParam();
  std::unique_ptr<ResourceDictionary> dictionary =
      c.readOnly ? std::make_unique<ResourceDictionary>() : std::make_unique<WritableDictionary>();
  dictionary->SetXPath(Utf8String(c.xpath));
  dictionary->SetSource(Utf8String("\\party.xml"));
  ASSERT_NE(dictionary->GetDocument(), nullptr);
  EXPECT_EQ(dictionary->GetPrivateDocument() != nullptr, !c.readOnly);
  XmlElement* node = dictionary->GetXPathNode();
  if (c.expectedName == nullptr) {
    EXPECT_EQ(node, nullptr);
  } else {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->DOM_Node::GetName().ToStdString(), c.expectedName);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ResourceDictionaryXPathTest, testing::ValuesIn(kXPathCases),
                         [](const testing::TestParamInfo<XPathCase>& info) { return info.param.name; });

TEST(ResourceDictionaryFindByPathTest, CreateMakesTheMissingElementsAndAnswersTheLast) {
  WritableDictionary dictionary;
  XmlDocument document;
  auto* root = new XmlElement();
  root->SetName(Utf8String("Root"));
  document.AppendChild(root);
  EXPECT_EQ(dictionary.FindByPath("/Root/New/Leaf", document, false), nullptr);
  EXPECT_EQ(root->GetChildCount(), 0u) << "without create nothing is made";
  XmlElement* leaf = dictionary.FindByPath("/Root/New/Leaf", document, true);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->DOM_Node::GetName().ToStdString(), "Leaf");
  ASSERT_EQ(root->GetChildCount(), 1u);
  EXPECT_EQ(leaf->GetParent(), root->GetChildAt(0));
  EXPECT_EQ(dictionary.FindByPath("/Root/New/Leaf", document, false), leaf) << "found again";
  EXPECT_EQ(dictionary.FindByPath("/Root/New/Leaf", document, true), leaf) << "not made twice";
  EXPECT_EQ(dictionary.FindByPath("Root/New", document, true), nullptr) << "no leading slash";
  EXPECT_EQ(dictionary.FindByPath("/", *root, true), root) << "\"/\" is the node itself";
}

TEST_F(ResourceDictionaryTest, DocumentNullClearsSourceAndEmptySourceDropsThePrivateCopy) {
  WritableDictionary dictionary;
  dictionary.SetXPath(Utf8String("/save"));
  dictionary.SetSource(Utf8String("\\party.xml"));
  ASSERT_NE(dictionary.GetPrivateDocument(), nullptr);
  ASSERT_NE(dictionary.GetXPathNode(), nullptr);
  dictionary.SetDocument(nullptr);
  EXPECT_EQ(Read(dictionary, "Source"), "") << "Document null clears Source";
  EXPECT_EQ(dictionary.GetXPathNode(), nullptr);
  EXPECT_EQ(dictionary.GetPrivateDocument(), nullptr) << "and the empty Source drops the copy";

  dictionary.SetSource(Utf8String("\\party.xml"));
  ASSERT_NE(dictionary.GetDocument(), nullptr);
  dictionary.SetSource(Utf8String());
  EXPECT_EQ(dictionary.GetDocument(), nullptr);
  EXPECT_EQ(dictionary.GetPrivateDocument(), nullptr);
}

TEST_F(ResourceDictionaryTest, AFailedPrivateReloadLeavesNoDocumentBehind) {
  WritableDictionary dictionary;
  dictionary.SetXPath(Utf8String("/save/party"));
  dictionary.SetSource(Utf8String("\\party.xml"));
  ASSERT_NE(dictionary.GetXPathNode(), nullptr);
  for (const char* unreadable : {"\\missing.xml", "\\empty.xml"}) {
    dictionary.SetSource(Utf8String("\\party.xml"));
    dictionary.SetSource(Utf8String(unreadable));
    EXPECT_EQ(dictionary.GetDocument(), nullptr) << unreadable << ": the old copy is deleted";
    EXPECT_EQ(dictionary.GetPrivateDocument(), nullptr) << unreadable;
    EXPECT_EQ(dictionary.GetXPathNode(), nullptr) << unreadable << ": no node of the deleted copy";
    EXPECT_EQ(Read(dictionary, "Source"), unreadable) << "the new Source stays";
  }
}

TEST_F(ResourceDictionaryTest, ASourceChangeGivesTheOldSharedDocumentBack) {
  const Utf8String party("\\party.xml");
  const Utf8String templates("\\templates.xml");
  ResourceDictionary dictionary;
  dictionary.SetSource(party);
  ASSERT_EQ(ResourceDictionary::GetSharedUseCount(party), 1u);
  dictionary.SetSource(templates);
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(party), 0u) << "released at the change";
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(templates), 1u);
  EXPECT_EQ(Read(dictionary, "Source"), "\\templates.xml");
  ASSERT_NE(dictionary.GetDocument(), nullptr);
  EXPECT_EQ(dictionary.GetDocument(), dictionary.GetSharedDocument());
  dictionary.SetSource(Utf8String());
  EXPECT_EQ(ResourceDictionary::GetSharedUseCount(templates), 0u);
  EXPECT_EQ(dictionary.GetDocument(), nullptr);
}

TEST(ResourceDictionaryTextTest, PointerTextsCarryWholeAddressesAndNameOnlyRegisteredObjects) {
  ResourceDictionary dictionary;
  XmlDocument document;
  dictionary.SetDocument(&document);
  const std::string text = Read(dictionary, "Document");
  ASSERT_EQ(text.rfind("0x", 0), 0u) << text;
  EXPECT_EQ(std::stoull(text, nullptr, 16), reinterpret_cast<std::uintptr_t>(static_cast<Object*>(&document)))
      << "every bit of the address is written";

  ResourceDictionary reader;
  ASSERT_TRUE(reader.SetValueFromString("Document", Utf8String(text.c_str()), Local));
  EXPECT_EQ(reader.GetDocument(), &document) << "a held object is found by its text";

  struct TextCase {
    const char* name;
    std::string text;
  };
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(static_cast<Object*>(&document));
  // The address cut to its low 32 bits, or with a bit above them flipped,
  // names nothing.
  const std::vector<TextCase> cases = {
      {"Empty", ""},
      {"Truncated",
       [address] {
         char buffer[32];
         std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(address & 0xffffffffu));
         return std::string(buffer);
       }()},
      {"HighBitFlipped",
       [address] {
         char buffer[32];
         std::snprintf(buffer, sizeof buffer, "0x%llx",
                       static_cast<unsigned long long>(address ^ (std::uintptr_t{1} << 40)));
         return std::string(buffer);
       }()},
      {"TooLong", "0x1" + std::string(16, '0')},
      {"NotANumber", "document"},
  };
  for (const TextCase& c : cases) {
    ResourceDictionary target;
    target.SetValueFromString("Document", Utf8String(c.text.c_str()), Local);
    EXPECT_EQ(target.GetDocument(), nullptr) << c.name << ": " << c.text;
  }

  // An object of another class is refused: the dictionary itself is held
  // by nothing, an element of the reference map is no document.
  XmlElement element;
  Tovi::AddReference(&element);
  Utf8String elementText;
  FormatObjectReference(&element, elementText);
  ResourceDictionary wrong;
  wrong.SetValueFromString("Document", elementText, Local);
  EXPECT_EQ(wrong.GetDocument(), nullptr);
  Tovi::ReleaseReference(&element);
  reader.SetDocument(nullptr);
  dictionary.SetDocument(nullptr);
}

TEST(ResourceDictionaryTextTest, ADocumentGoneIsNamedNoMore) {
  ResourceDictionary dictionary;
  std::string text;
  {
    XmlDocument document;
    Tovi::AddReference(&document);
    Utf8String out;
    FormatObjectReference(&document, out);
    text = Text(out);
    dictionary.SetValueFromString("Document", out, Local);
    EXPECT_EQ(dictionary.GetDocument(), &document);
    dictionary.SetDocument(nullptr);
  }
  dictionary.SetValueFromString("Document", Utf8String(text.c_str()), Local);
  EXPECT_EQ(dictionary.GetDocument(), nullptr) << "the destroyed document left the reference map";
}

TEST(ResourceDictionaryPropertiesTest, TheSixPropertiesReadAndWriteAsText) {
  ResourceDictionary dictionary;
  EXPECT_TRUE(dictionary.IsKindOf("ResourceDictionary"));
  EXPECT_EQ(Read(dictionary, "Document"), "");
  EXPECT_EQ(Read(dictionary, "XPathNode"), "");
  EXPECT_EQ(Read(dictionary, "IsReadOnly"), "True");
  EXPECT_TRUE(dictionary.SetValueFromString("x:Key", Utf8String("Title"), Local));
  EXPECT_EQ(Text(dictionary.GetKey()), "Title");
  EXPECT_TRUE(dictionary.SetValueFromString("XPath", Utf8String("/a"), Local));
  EXPECT_EQ(Read(dictionary, "XPath"), "/a");
  EXPECT_FALSE(dictionary.SetValueFromString("IsReadOnly", Utf8String("False"), Local)) << "read-only";
  EXPECT_TRUE(dictionary.IsReadOnly());
}

TEST(ResourceDictionaryMembershipTest, AnElementsListOwnsItsDictionaries) {
  auto element = std::make_unique<FrameworkElement>();
  auto* first = new ResourceDictionary();
  auto* second = new ResourceDictionary();
  AddResourceDictionary(*element, first);
  AddResourceDictionary(*element, second);
  ASSERT_EQ(GetResourceDictionaryCount(*element), 2u);
  EXPECT_EQ(GetResourceDictionary(*element, 0), first);
  EXPECT_EQ(GetResourceDictionary(*element, 1), second);
  EXPECT_EQ(first->GetHolderCount(), 1u);
  delete second;  // leaves the list it sits in
  ASSERT_EQ(GetResourceDictionaryCount(*element), 1u);
  element.reset();  // deletes the first (ASan reports a leak otherwise)
}

}  // namespace
}  // namespace Tovi::XmlData::resource_dictionary_test
