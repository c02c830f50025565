#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/NodeArena.h"

// A parsed document nobody changed gives its arena back whole; any change
// that leaves memory or nodes the arena does not cover must make it visit
// its tree instead. The sanitizer builds catch a wrong choice as a leak or a
// use after free; these tests also check the choice itself.

namespace {

using namespace Component::Xml;
using Yorb::Misc::Utf8String;

constexpr char kText[] =
    "<list><item id=\"1\" name=\"one\">first<!-- c --></item><item id=\"2\"><![CDATA[raw]]></item></list>";

DOM_Element* List(DOMParser& parser) {
  return parser.GetDocument()->GetDocumentElement();
}

DOM_Element* Item(DOMParser& parser, std::size_t index) {
  return static_cast<DOM_Element*>(List(parser)->GetChildAt(index));
}

struct ChangeCase {
  const char* name;
  void (*change)(DOMParser&);
};

// Every public way to change a parsed tree.
const ChangeCase kChanges[] = {
    {"element renamed", [](DOMParser& p) { Item(p, 0)->SetName("renamed"); }},
    {"text node revalued", [](DOMParser& p) { Item(p, 0)->GetFirstChild()->SetValue("new"); }},
    {"text set", [](DOMParser& p) { Item(p, 1)->SetText("new"); }},
    {"name bytes assigned", [](DOMParser& p) { Item(p, 1)->AssignNameBytes("b", 1); }},
    {"value bytes assigned", [](DOMParser& p) { Item(p, 0)->GetChildAt(1)->AssignValueBytes("v", 1); }},
    {"child appended", [](DOMParser& p) { Item(p, 1)->AppendChild(new DOM_Comment()); }},
    {"child appended to the document", [](DOMParser& p) { p.GetDocument()->AppendChild(new DOM_Comment()); }},
    {"arena node appended",
     [](DOMParser& p) { List(p)->AppendChild(new (p.GetDocument()->GetArena()) DOM_Element()); }},
    {"child inserted", [](DOMParser& p) { List(p)->InsertBefore(new DOM_Text(), Item(p, 1)); }},
    {"child removed and deleted", [](DOMParser& p) { delete List(p)->RemoveChild(Item(p, 0)); }},
    {"attribute nodes asked for", [](DOMParser& p) { EXPECT_EQ(Item(p, 0)->GetAttributes().size(), 2u); }},
    {"attribute set", [](DOMParser& p) { Item(p, 1)->SetAttribute("id", "3"); }},
    {"attribute appended", [](DOMParser& p) { Item(p, 1)->AppendAttribute("extra", "x"); }},
    {"attribute removed", [](DOMParser& p) { Item(p, 0)->RemoveAttribute("name"); }},
    {"attribute node set",
     [](DOMParser& p) {
       auto* attribute = new DOM_Attr();
       attribute->SetName("id");
       Item(p, 0)->SetAttributeNode(attribute);
     }},
};

TEST(DocumentRelease, AParsedDocumentStaysUntouchedUntilChanged) {
  DOMParser parser;
  ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
  NodeArena& arena = parser.GetDocument()->GetArena();
  EXPECT_TRUE(arena.Untouched());
  // Reading changes nothing.
  const DOM_Node* item = Item(parser, 0);
  EXPECT_EQ(item->GetAttribute("name").ToStdString(), "one");
  EXPECT_TRUE(item->HasAttributes());
  EXPECT_EQ(List(parser)->GetElementsByName("item").size(), 2u);
  EXPECT_EQ(item->GetText().ToStdString(), "first");
  EXPECT_NE(List(parser)->FindChildByAttribute("id", "2"), nullptr);
  EXPECT_TRUE(arena.Untouched());
  // A second parse into the same document adds parsed nodes only.
  ASSERT_EQ(parser.Parse("<more a=\"b\">t</more>", -1), DOMParser::kOk);
  EXPECT_TRUE(arena.Untouched());
}

TEST(DocumentRelease, EveryChangeMakesTheDocumentVisitItsTree) {
  for (const ChangeCase& c : kChanges) {
    DOMParser parser;
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk) << c.name;
    c.change(parser);
    EXPECT_FALSE(parser.GetDocument()->GetArena().Untouched()) << c.name;
    // The parser's document goes now: a leak or a use after free here
    // shows in the sanitizer builds.
  }
}

// The list's five thousand children outgrow the chunks: its blocks of their
// own go with the arena too (a leak shows in the sanitizer builds).
TEST(DocumentRelease, UntouchedDocumentsGiveEveryChunkBack) {
  std::string text = "<list>";
  for (int i = 0; i < 5000; ++i)
    text += "<item id=\"" + std::to_string(i) + "\">t" + std::to_string(i) + "</item>";
  text += "</list>";
  std::size_t reserved = 0;
  for (int round = 0; round < 5; ++round) {
    {
      DOMParser parser;
      ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
      ASSERT_TRUE(parser.GetDocument()->GetArena().Untouched());
    }
    if (round == 0) reserved = NodeArena::ReservedChunkCount();
    EXPECT_EQ(NodeArena::ReservedChunkCount(), reserved) << round;
  }
  EXPECT_GT(reserved, 1u);
}

TEST(DocumentRelease, AnUntouchedDocumentReleasedInsideABatchOfFrees) {
  // A visiting teardown batches its frees per chunk; an untouched document
  // dropped meanwhile (here by a node's destructor) must not leave a
  // batched count for one of its released chunks.
  struct Holder : DOM_Element {
    ~Holder() override { delete parser; }
    DOMParser* parser = nullptr;
  };
  auto* outer = new DOM_Document();
  {
    DOMParser parser(outer);
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
  }
  auto* holder = new Holder();
  holder->parser = new DOMParser();
  ASSERT_EQ(holder->parser->Parse(kText, -1), DOMParser::kOk);
  outer->AppendChild(holder);
  delete outer;
}

class CountedElement : public DOM_Element {
 public:
  explicit CountedElement(int& deleted) : deleted_(deleted) {}
  ~CountedElement() override { ++deleted_; }

 private:
  int& deleted_;
};

// Elements of a derived type may own more than the arena covers.
class CountingParser : public DOMParser {
 public:
  explicit CountingParser(int& deleted) : deleted_(deleted) {}
  DOM_Element* CreateElement() override { return new (GetDocument()->GetArena()) CountedElement(deleted_); }

 private:
  int& deleted_;
};

// Plain elements from the heap are not the arena's to release.
class HeapParser : public DOMParser {
 public:
  DOM_Element* CreateElement() override { return new DOM_Element(); }
};

// Plain arena elements that already carry an attribute take the parsed ones
// as nodes.
class PresetParser : public DOMParser {
 public:
  DOM_Element* CreateElement() override {
    auto* element = new (GetDocument()->GetArena()) DOM_Element();
    element->SetAttribute("x", "preset");
    element->SetAttribute("kept", "k");
    return element;
  }
};

// A derived parser that makes the same elements as ours.
class PlainDerivedParser : public DOMParser {};

TEST(DocumentRelease, DerivedParsersElementsAreVisitedUnlessPlainAndFresh) {
  int deleted = 0;
  {
    CountingParser parser(deleted);
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
    EXPECT_FALSE(parser.GetDocument()->GetArena().Untouched());
  }
  EXPECT_EQ(deleted, 3);
  {
    HeapParser parser;
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
    EXPECT_FALSE(parser.GetDocument()->GetArena().Untouched());
    EXPECT_EQ(parser.GetDocument()->GetDocumentElement()->GetChildAt(1)->GetAttribute("id").ToStdString(),
              "2");
  }
  {
    PresetParser parser;
    ASSERT_EQ(parser.Parse("<a y=\"1\" x=\"2\"/>", -1), DOMParser::kOk);
    EXPECT_FALSE(parser.GetDocument()->GetArena().Untouched());
    const DOM_AttrList& attributes = parser.GetDocument()->GetDocumentElement()->GetAttributes();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0]->GetName().ToStdString() + "=" + attributes[0]->GetValue().ToStdString(), "x=2");
    EXPECT_EQ(attributes[1]->GetName().ToStdString() + "=" + attributes[1]->GetValue().ToStdString(),
              "kept=k");
    EXPECT_EQ(attributes[2]->GetName().ToStdString() + "=" + attributes[2]->GetValue().ToStdString(), "y=1");
  }
  {
    PlainDerivedParser parser;
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
    EXPECT_TRUE(parser.GetDocument()->GetArena().Untouched());
  }
}

TEST(DocumentRelease, RemovedSubtreesOutliveAnUntouchedLookingDocument) {
  std::unique_ptr<DOM_Node> kept;
  {
    DOMParser parser;
    ASSERT_EQ(parser.Parse(kText, -1), DOMParser::kOk);
    kept.reset(List(parser)->RemoveChild(Item(parser, 0)));
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetAttribute("name").ToStdString(), "one");
  EXPECT_EQ(kept->GetText().ToStdString(), "first");
  EXPECT_EQ(kept->GetChildAt(1)->GetValue().ToStdString(), " c ");
}

}  // namespace
