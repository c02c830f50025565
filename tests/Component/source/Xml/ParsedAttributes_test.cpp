#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

using namespace Component::Xml;
using Yorb::Misc::Utf8String;

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string Str(const DOM_String& text) {
  return text.ToStdString();
}

// The attributes as nodes, in list order.
Attributes AsNodes(const DOM_Node* element) {
  Attributes out;
  for (const DOM_Attr* attribute : element->GetAttributes()) {
    out.emplace_back(Str(attribute->GetName()), Str(attribute->GetValue()));
  }
  return out;
}

// What an element written with `written` (in order) must hold: a name given
// twice keeps its first place and takes the later value.
Attributes Expected(const Attributes& written) {
  Attributes out;
  for (const auto& [name, value] : written) {
    bool found = false;
    for (auto& kept : out) {
      if (kept.first == name) {
        kept.second = value;
        found = true;
      }
    }
    if (!found) out.emplace_back(name, value);
  }
  return out;
}

std::string Tag(const std::string& name, const Attributes& written) {
  std::string out = "<" + name;
  for (const auto& [attributeName, value] : written) out += " " + attributeName + "=\"" + value + "\"";
  return out + "/>";
}

// `distinct` names written in order, then the names at `repeated` again
// with new values.
Attributes Written(int distinct, const std::vector<int>& repeated) {
  Attributes out;
  for (int k = 0; k < distinct; ++k) out.emplace_back("a" + std::to_string(k), "v" + std::to_string(k));
  for (int k : repeated) out.emplace_back("a" + std::to_string(k), "again" + std::to_string(k));
  return out;
}

struct RepeatCase {
  const char* name;
  int distinct;
  std::vector<int> repeated;
};

// Around the count where the parser stops comparing names one by one and
// looks them up in a table.
const RepeatCase kRepeatCases[] = {
    {"one", 1, {}},
    {"one repeated", 1, {0, 0}},
    {"few repeated", 5, {4, 0, 2}},
    {"fifteen then a repeat", 15, {14}},
    {"sixteen then repeats", 16, {0, 15, 7}},
    {"seventeen then repeats", 17, {16, 0}},
    {"forty with repeats early and late", 40, {0, 39, 17, 16, 15, 39}},
    {"a hundred without repeats", 100, {}},
};

TEST(ParsedAttributes, RepeatedNamesKeepTheirFirstPlaceAndTheLastValue) {
  for (const RepeatCase& c : kRepeatCases) {
    const Attributes written = Written(c.distinct, c.repeated);
    // A second element reuses the names: the first element's table must not
    // make them repeats there.
    const Attributes second = Written(c.distinct / 2 + 1, {});
    const std::string text = "<root>" + Tag("x", written) + Tag("y", second) + "</root>";
    DOMParser parser;
    ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk) << c.name;
    const DOM_Element* root = parser.GetDocument()->GetDocumentElement();
    ASSERT_NE(root, nullptr) << c.name;
    ASSERT_EQ(root->GetChildCount(), 2u) << c.name;
    const Attributes expected = Expected(written);
    // Read through the records first, then through the nodes.
    for (const auto& [name, value] : expected) {
      EXPECT_EQ(Str(root->GetChildAt(0)->GetAttribute(Utf8String(name))), value) << c.name << " " << name;
    }
    EXPECT_EQ(AsNodes(root->GetChildAt(0)), expected) << c.name;
    EXPECT_EQ(AsNodes(root->GetChildAt(1)), second) << c.name;
  }
}

TEST(ParsedAttributes, NodesHandedOutStayTheElementsAttributes) {
  DOMParser parser;
  ASSERT_EQ(parser.Parse("<a x=\"1\" y='2' z=\"&amp;\"/>", -1), DOMParser::kOk);
  auto* element = static_cast<DOM_Element*>(parser.GetDocument()->GetDocumentElement());
  ASSERT_TRUE(element->HasAttributes());
  const DOM_AttrList& first = element->GetAttributes();
  ASSERT_EQ(first.size(), 3u);
  const std::vector<DOM_Attr*> nodes(first.begin(), first.end());
  // The same nodes every time, and a change through one is the element's.
  EXPECT_EQ(std::vector<DOM_Attr*>(element->GetAttributes().begin(), element->GetAttributes().end()), nodes);
  nodes[1]->SetValue("changed");
  EXPECT_EQ(Str(element->GetAttribute("y")), "changed");
  element->SetAttribute("x", "set");
  EXPECT_EQ(element->GetAttributes()[0], nodes[0]);
  EXPECT_EQ(Str(nodes[0]->GetValue()), "set");
  element->RemoveAttribute("x");
  EXPECT_EQ(AsNodes(element), (Attributes{{"y", "changed"}, {"z", "&"}}));
  element->AppendAttribute("y", "twice");
  EXPECT_EQ(AsNodes(element), (Attributes{{"y", "changed"}, {"z", "&"}, {"y", "twice"}}));
}

TEST(ParsedAttributes, SettersOnParsedElementsWorkWithoutAskingForNodesFirst) {
  struct SetterCase {
    const char* name;
    void (*change)(DOM_Element*);
    Attributes expected;
  };
  const SetterCase cases[] = {
      {"set existing", [](DOM_Element* e) { e->SetAttribute("b", "B"); }, {{"a", "1"}, {"b", "B"}}},
      {"set new", [](DOM_Element* e) { e->SetAttribute("c", "3"); }, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"append", [](DOM_Element* e) { e->AppendAttribute("a", "x"); }, {{"a", "1"}, {"b", "2"}, {"a", "x"}}},
      {"remove first", [](DOM_Element* e) { e->RemoveAttribute("a"); }, {{"b", "2"}}},
      {"remove missing", [](DOM_Element* e) { e->RemoveAttribute("q"); }, {{"a", "1"}, {"b", "2"}}},
      {"node replaces",
       [](DOM_Element* e) {
         auto* attribute = new DOM_Attr();
         attribute->SetName("a");
         attribute->SetValue("node");
         e->SetAttributeNode(attribute);
       },
       {{"a", "node"}, {"b", "2"}}},
  };
  for (const SetterCase& c : cases) {
    DOMParser parser;
    ASSERT_EQ(parser.Parse("<e a=\"1\" b=\"2\"/>", -1), DOMParser::kOk);
    auto* element = static_cast<DOM_Element*>(parser.GetDocument()->GetDocumentElement());
    c.change(element);
    EXPECT_EQ(AsNodes(element), c.expected) << c.name;
    // GetAttribute answers the first attribute of a name.
    for (const auto& [name, value] : Expected(c.expected)) {
      const bool repeated = std::count_if(c.expected.begin(), c.expected.end(),
                                          [&name = name](const auto& a) { return a.first == name; }) > 1;
      if (!repeated) {
        EXPECT_EQ(Str(element->GetAttribute(Utf8String(name))), value) << c.name;
      }
    }
  }
}

TEST(ParsedAttributes, ValuesEndAtTheirQuoteOrTheTag) {
  struct ValueCase {
    const char* name;
    const char* text;
    std::int32_t result;
    Attributes expected;
  };
  const ValueCase cases[] = {
      {"other quote inside",
       "<a x='say \"hi\"' y=\"it's\"/>",
       DOMParser::kOk,
       {{"x", "say \"hi\""}, {"y", "it's"}}},
      {"references before the quote",
       "<a x=\"&lt;&amp;&gt;\" y='&#65;&#x42;'/>",
       DOMParser::kOk,
       {{"x", "<&>"}, {"y", "AB"}}},
      {"markup bytes in values", "<a x=\"a<b\" y=\"c>d\"/>", DOMParser::kOk, {{"x", "a<b"}, {"y", "c"}}},
      {"lone ampersand", "<a x=\"a & b\" y=\"&\"/>", DOMParser::kOk, {{"x", "a & b"}, {"y", "&"}}},
      {"missing quote ends with the tag", "<a x=\"abc>text</a>", DOMParser::kOk, {{"x", "abc"}}},
      {"missing quote after a reference", "<a x='a&amp;b>", DOMParser::kOk, {{"x", "a&b"}}},
      {"empty values", "<a x=\"\" y=''/>", DOMParser::kOk, {{"x", ""}, {"y", ""}}},
      {"blanks around the equals sign", "<a x= \t\"1\"  y\n=\"2\"/>", DOMParser::kError, {{"x", "1"}}},
      {"a fault keeps the attributes before it",
       "<a x=\"1\" y=\"2\" z>",
       DOMParser::kError,
       {{"x", "1"}, {"y", "2"}}},
      {"unquoted value", "<a x=1/>", DOMParser::kError, {{"x", ""}}},
  };
  for (const ValueCase& c : cases) {
    DOMParser parser;
    EXPECT_EQ(parser.Parse(c.text, -1), c.result) << c.name;
    const DOM_Element* element = parser.GetDocument()->GetDocumentElement();
    ASSERT_NE(element, nullptr) << c.name;
    EXPECT_EQ(Str(element->GetName()), "a") << c.name;
    EXPECT_EQ(AsNodes(element), c.expected) << c.name;
  }
}

TEST(ParsedAttributes, ReadersOnSeveralThreadsShareOneListOfNodes) {
  std::string text = "<list>";
  for (int i = 0; i < 200; ++i)
    text += "<item id=\"" + std::to_string(i) + "\" n=\"" + std::to_string(i * 3) + "\"/>";
  text += "</list>";
  DOMParser parser;
  ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
  const DOM_Element* list = parser.GetDocument()->GetDocumentElement();
  constexpr int kThreads = 4;
  std::vector<std::vector<const DOM_Attr*>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([list, &seen, t] {
      for (std::size_t i = 0; i < list->GetChildCount(); ++i) {
        const DOM_Node* item = list->GetChildAt(i);
        if (Str(item->GetAttribute("id")) != std::to_string(i)) return;
        seen[static_cast<std::size_t>(t)].push_back(item->GetAttributes().at(1));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), 200u) << t;
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], seen[0]) << t;
  }
  EXPECT_EQ(Str(seen[0][7]->GetValue()), "21");
}

}  // namespace
