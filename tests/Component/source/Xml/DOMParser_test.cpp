#include <gtest/gtest.h>

#include <string>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/XmlText.h"

namespace {

using namespace Component::Xml;
using Yorb::Misc::Utf8String;

std::string Str(const Utf8String& text) {
  return text.ToStdString();
}

// A compact picture of a tree: element(name attr=value ...)[children], text
// "t:...", comment "c:...", CDATA "d:...".
std::string Dump(const DOM_Node* node) {
  std::string out;
  for (const DOM_Node* child : node->GetChildren()) {
    if (!out.empty()) out += ",";
    switch (child->GetNodeType()) {
      case DOM_Node::kElementNode: {
        out += Str(child->GetName());
        for (const DOM_Attr* a : child->GetAttributes())
          out += " " + Str(a->GetName()) + "=" + Str(a->GetValue());
        std::string inner = Dump(child);
        if (!inner.empty()) out += "[" + inner + "]";
        break;
      }
      case DOM_Node::kTextNode:
        out += "t:" + Str(child->GetValue());
        break;
      case DOM_Node::kCommentNode:
        out += "c:" + Str(child->GetValue());
        break;
      case DOM_Node::kCDataSectionNode:
        out += "d:" + Str(child->GetValue());
        break;
      default:
        out += "?";
        break;
    }
  }
  return out;
}

struct ParseCase {
  const char* name;
  std::string text;
  std::int32_t result;
  std::string tree;
};

TEST(DomParser, ForgivingRules) {
  const ParseCase cases[] = {
      {"plain", "<a><b x=\"1\"/><c>hi</c></a>", 0, "a[b x=1,c[t:hi]]"},
      {"byte order mark", "\xEF\xBB\xBF<a/>", 0, "a"},
      {"quotes of both kinds", "<r><e one='1' two=\"2\"/><f/></r>", 0, "r[e one=1 two=2,f]"},
      {"mismatched end tag", "<a><b></a>", 1, "a[b]"},
      {"references", "<t>A &amp; B&#x41;&#66;</t>", 0, "t[t:A & BAB]"},
      {"unknown name stays", "<t>a&nbsp;b</t>", 0, "t[t:a&nbsp;b]"},
      {"bad hex digit ends the text", "<t>ab&#x4G;cd</t>", 0, "t[t:ab]"},
      {"ampersand without semicolon", "<t>a & b</t>", 0, "t[t:a & b]"},
      {"line breaks are dropped", "<t>a\nb</t>", 0, "t[t:ab]"},
      {"blank text makes no node", "<t> \n\t </t>", 0, "t"},
      {"spaces inside text stay", "<t> a b </t>", 0, "t[t: a b ]"},
      {"comment", "<a><!-- note --></a>", 0, "a[c: note ]"},
      {"comment with markup", "<a><!-- <b> --></a>", 0, "a[c: <b> ]"},
      {"cdata holding a tag", "<a><![CDATA[<b>x</b>]]></a>", 0, "a[d:<b>x</b>]"},
      {"declaration and doctype", "<?xml version=\"1.0\"?><!DOCTYPE a><a/>", 0, "a"},
      {"unclosed elements", "<a><b>", 0, "a[b]"},
      {"text outside the root", "x<a/>y<b/>", 0, "t:x,a,t:y,b"},
      {"trailing text is not kept", "<a/>tail", 0, "a"},
      {"attribute without quotes", "<a x=1 y=\"2\"/>", 1, "a x="},
      {"attribute without value", "<a x y=\"2\"/>", 1, "a"},
      {"empty element name", "<>", 1, ""},
      {"empty attribute value", "<a x=\"\"/>", 0, "a x="},
      {"referenced attribute", "<a x=\"&lt;&gt;&quot;\"/>", 0, "a x=<>\""},
      {"missing closing quote ends with the tag", "<a x=\"abc/><b/>", 0, "a x=abc/[b]"},
      {"blanks around the name", "< a >t</a>", 0, "a[t:t]"},
      {"end tag at the document", "</a>", 1, ""},
      {"names with all name characters", "<a-b.c:d_e9/>", 0, "a-b.c:d_e9"},
      {"repeated attribute keeps the last", "<a x=\"1\" x=\"2\"/>", 0, "a x=2"},
  };
  for (const ParseCase& c : cases) {
    DOMParser parser;
    EXPECT_EQ(parser.Parse(c.text.data(), static_cast<std::int32_t>(c.text.size())), c.result) << c.name;
    EXPECT_EQ(Dump(parser.GetDocument()), c.tree) << c.name;
  }
}

TEST(DomParser, LengthMinusOneReadsUpToTheNul) {
  DOMParser parser;
  EXPECT_EQ(parser.Parse("<a/><b/>", -1), 0);
  EXPECT_EQ(Dump(parser.GetDocument()), "a,b");
  DOMParser cut;
  EXPECT_EQ(cut.Parse("<a/><b/>", 4), 0);
  EXPECT_EQ(Dump(cut.GetDocument()), "a");
}

// Searches look at several bytes at once: a quote, "<", ">" or "&" must be
// found at every distance, and bytes one above or far above the one searched
// for ("#" after '"', "'" after "&", "\xA2", "\xA6", UTF-8) must not match.
TEST(DomParser, DelimitersAreFoundAtEveryDistance) {
  const std::string fillers[] = {"x", "#", "'", "\xA2", "\xA6", "\xC3\xA9"};
  for (const std::string& filler : fillers) {
    for (std::size_t before = 0; before <= 40; ++before) {
      std::string head;
      while (head.size() < before) head += filler;
      const std::string tail = head.substr(0, before / 2);
      const std::string text = head + "<a v=\"" + head + "&amp;" + tail + "\" w=\"" + head + "\">" + tail +
                               "&lt;" + head + "</a>" + head;
      DOMParser parser;
      ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), DOMParser::kOk);
      const std::string textBefore = head.empty() ? "" : "t:" + head + ",";
      EXPECT_EQ(Dump(parser.GetDocument()),
                textBefore + "a v=" + head + "&" + tail + " w=" + head + "[t:" + tail + "<" + head + "]")
          << "filler " << filler << ", " << before << " bytes";
    }
  }
}

TEST(DomParser, TruncatedInputStopsInsideItsBuffer) {
  const std::string full = "<a x=\"1\"><!-- c --><![CDATA[d]]>&amp;<b/></a>";
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // A copy of exactly n bytes: any read past it is caught by the sanitizers.
    std::string part(full, 0, n);
    DOMParser parser;
    parser.Parse(part.data(), static_cast<std::int32_t>(part.size()));
  }
}

TEST(DomParser, NestingDeeperThanTheLimitFails) {
  std::string deep;
  for (int i = 0; i < DOMParser::kMaxDepth + 10; ++i) deep += "<n>";
  DOMParser parser;
  EXPECT_EQ(parser.Parse(deep.data(), static_cast<std::int32_t>(deep.size())), 1);
}

class MarkupElement : public DOM_Element {};

class MarkupParser : public DOMParser {
 public:
  DOM_Element* CreateElement() override { return new MarkupElement(); }
};

TEST(DomParser, DerivedParsersSupplyTheirElementsAndAGivenDocumentStaysTheCallers) {
  DOM_Document document;
  {
    MarkupParser parser;
    EXPECT_EQ(parser.Parse("<a/>", -1), 0);
    EXPECT_NE(dynamic_cast<MarkupElement*>(parser.GetDocument()->GetChildren()[0]), nullptr);
    DOMParser onGiven(&document);
    EXPECT_EQ(onGiven.Parse("<kept/>", -1), 0);
    EXPECT_EQ(onGiven.GetDocument(), &document);
  }
  EXPECT_EQ(Dump(&document), "kept");
}

TEST(XmlText, ParseColour) {
  std::uint8_t a = 0, r = 0, g = 0, b = 0;
  ParseColour("#80FF0000", a, r, g, b);
  EXPECT_EQ(a, 128);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  ParseColour("#00FF00", a, r, g, b);
  EXPECT_EQ(a, 255);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
}

TEST(XmlText, SplitAtKeepsEmptyPieces) {
  auto pieces = SplitAt("a,,b", ',');
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_TRUE(pieces[0].Equals("a"));
  EXPECT_TRUE(pieces[1].IsEmpty());
  EXPECT_TRUE(pieces[2].Equals("b"));
  EXPECT_EQ(SplitAt("a,", ',').size(), 2u);
  EXPECT_EQ(SplitAt("\xE3\x81\x82\xE3\x80\x81x", 0x3001).size(), 2u);
}

}  // namespace
