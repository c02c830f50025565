// Names and values of parsed nodes live in their document: long ones, ones
// that references shrink, ones of nodes that leave the document, and input
// cut anywhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/DOM_String.h"
#include "Component/source/Xml/XmlText.h"

namespace {

using Component::Xml::DecodeReferences;
using Component::Xml::DecodeReferencesInPlace;
using Component::Xml::DOM_Attr;
using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;
using Component::Xml::DOM_String;
using Component::Xml::DOMParser;
using Yorb::Misc::Utf8String;

std::string Bytes(const DOM_String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// The four UTF-8 bytes of U+1F600.
const std::string kGrin = "\xF0\x9F\x98\x80";

TEST(DocumentTexts, InPlaceDecodingMatchesTheCopyingDecoder) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"named", "a&lt;b&gt;c&amp;d&quot;&apos;", "a<b>c&d\"'"},
      {"four-byte from the shortest references", "&#x1F600;&#128512;", kGrin + kGrin},
      {"two and three bytes", "&#xE9;&#x3042;", "\xC3\xA9\xE3\x81\x82"},
      {"surrogate and past Unicode become U+FFFD", "&#xD800;&#x110000;", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"zero ends the text", "ab&#0;cd", "ab"},
      {"bad digit ends the text", "ab&#12z;cd", "ab"},
      {"unknown name stays", "&nbsp;&amp;", "&nbsp;&"},
      {"ampersand without semicolon", "a & b", "a & b"},
      {"ampersand at the end", "ab&", "ab&"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.text;
    const std::uint32_t n = DecodeReferencesInPlace(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    EXPECT_EQ(buffer.substr(0, n), c.expected) << c.name;
    EXPECT_EQ(DecodeReferences(c.text.data(), static_cast<std::uint32_t>(c.text.size())), c.expected)
        << c.name;
  }
}

TEST(DocumentTexts, LongNamesAndValuesKeepEveryByte) {
  // Past a node's former inline buffer, past the largest text cut from a
  // chunk, and past a whole chunk.
  for (std::size_t size : {70u, 5000u, 70000u}) {
    const std::string name = "n" + std::string(size, 'x');
    const std::string value(size, 'v');
    const std::string text(size, 't');
    const std::string markup =
        "<" + name + " " + name + "=\"" + value + "\">" + text + "<![CDATA[" + value + "]]></" + name + ">";
    DOMParser parser;
    ASSERT_EQ(parser.Parse(markup.data(), static_cast<std::int32_t>(markup.size())), DOMParser::kOk) << size;
    const DOM_Element* element = parser.GetDocument()->GetDocumentElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Bytes(element->GetName()), name);
    EXPECT_EQ(Bytes(element->GetAttribute(Utf8String(name))), value);
    ASSERT_EQ(element->GetChildCount(), 2u);
    EXPECT_EQ(Bytes(element->GetText()), text);
    EXPECT_EQ(Bytes(element->GetChildAt(1)->GetValue()), value);
    // Every stored text ends with a NUL.
    EXPECT_EQ(element->GetName().GetBuffer()[name.size()], '\0');
    EXPECT_EQ(element->GetText().GetBuffer()[text.size()], '\0');
  }
}

TEST(DocumentTexts, ReferencesShrinkValuesAndTextsInPlace) {
  std::string references;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    references += (i % 2 == 0) ? "&#x1F600;" : "&lt;\n";
    expected += (i % 2 == 0) ? kGrin : "<";
  }
  const std::string markup = "<a v=\"" + references + "\">" + references + "</a>";
  DOMParser parser;
  ASSERT_EQ(parser.Parse(markup.data(), static_cast<std::int32_t>(markup.size())), DOMParser::kOk);
  const DOM_Element* element = parser.GetDocument()->GetDocumentElement();
  ASSERT_NE(element, nullptr);
  // Attribute values keep their line feeds; texts drop them.
  std::string expectedValue;
  for (int i = 0; i < 3000; ++i) expectedValue += (i % 2 == 0) ? kGrin : "<\n";
  EXPECT_EQ(Bytes(element->GetAttribute("v")), expectedValue);
  EXPECT_EQ(Bytes(element->GetText()), expected);
}

TEST(DocumentTexts, SubtreesTakenOutKeepTheirTextsAndGrowAfterTheDocumentIsGone) {
  const std::string markup =
      "<root><keep id=\"a&amp;b\" n=\"1\"><!-- note --><![CDATA[raw <x>]]><inner k=\"&#x41;\">t&lt;</inner>"
      "</keep><other/></root>";
  std::unique_ptr<DOM_Node> kept;
  {
    auto parser = std::make_unique<DOMParser>();
    ASSERT_EQ(parser->Parse(markup.data(), static_cast<std::int32_t>(markup.size())), DOMParser::kOk);
    DOM_Element* root = parser->GetDocument()->GetDocumentElement();
    kept.reset(root->RemoveChild(root->GetFirstChild()));
    ASSERT_NE(kept, nullptr);
    // Another parse into the same document after the removal.
    ASSERT_EQ(parser->Parse("<late x=\"1\"/>", -1), DOMParser::kOk);
  }
  // The document and everything it stored are gone; the kept subtree still
  // reads whole, and its lists grow from the heap.
  EXPECT_EQ(Bytes(kept->GetName()), "keep");
  EXPECT_EQ(Bytes(kept->GetAttribute("id")), "a&b");
  ASSERT_EQ(kept->GetChildCount(), 3u);
  EXPECT_EQ(Bytes(kept->GetChildAt(0)->GetValue()), " note ");
  EXPECT_EQ(Bytes(kept->GetChildAt(1)->GetValue()), "raw <x>");
  const DOM_Node* inner = kept->GetChildAt(2);
  EXPECT_EQ(Bytes(inner->GetName()), "inner");
  EXPECT_EQ(Bytes(inner->GetAttribute("k")), "A");
  EXPECT_EQ(Bytes(inner->GetText()), "t<");
  for (int i = 0; i < 100; ++i) kept->AppendChild(new Component::Xml::DOM_Comment());
  auto* element = static_cast<DOM_Element*>(kept.get());
  for (int i = 0; i < 20; ++i) element->AppendAttribute("extra" + std::to_string(i), "v");
  EXPECT_EQ(kept->GetChildCount(), 103u);
  EXPECT_EQ(Bytes(kept->GetAttribute("extra19")), "v");
}

TEST(DocumentTexts, SettersReplaceParsedTextsWithTheirOwn) {
  DOMParser parser;
  ASSERT_EQ(parser.Parse("<a x=\"1\">old</a>", -1), DOMParser::kOk);
  DOM_Element* element = parser.GetDocument()->GetDocumentElement();
  element->SetName("renamed");
  element->SetText("new");
  // A value set from itself stays what it was.
  DOM_Attr* attribute = element->GetAttributes()[0];
  attribute->SetValue(attribute->GetValue());
  element->SetAttribute("x", "");
  EXPECT_EQ(Bytes(element->GetName()), "renamed");
  EXPECT_EQ(Bytes(element->GetText()), "new");
  EXPECT_TRUE(element->GetAttribute("x").IsEmpty());
  EXPECT_EQ(element->GetAttribute("x").GetBuffer()[0], '\0');
}

TEST(DocumentTexts, NamesAndValuesConvertToUtf8StringAndCompareByBytes) {
  DOMParser parser;
  ASSERT_EQ(parser.Parse("<sheet name=\"caf&#xE9;\" long=\"abcdefghijklmnopqrstuvwxyz\"/>", -1),
            DOMParser::kOk);
  const DOM_Node* sheet = parser.GetDocument()->GetFirstChild();
  // Callers that keep taking texts as Utf8String get a copy.
  const Utf8String& name = sheet->GetAttribute("name");
  EXPECT_TRUE(name.Equals("caf\xC3\xA9"));
  EXPECT_EQ(name.GetLength(), 4);
  const DOM_String& value = sheet->GetAttribute("long");
  EXPECT_TRUE(value.Equals("abcdefghijklmnopqrstuvwxyz"));
  EXPECT_FALSE(value.Equals("abcdefghijklmnopqrstuvwxyZ"));
  EXPECT_FALSE(value.Equals("abcdefghijklmnopqrstuvwxy"));
  EXPECT_TRUE(value.Equals(Utf8String("abcdefghijklmnopqrstuvwxyz")));
  EXPECT_TRUE(sheet->GetName().Equals(DOM_String(sheet->GetName())));
  EXPECT_EQ(value.ToStdString(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_TRUE(DOM_String::Empty().Equals(""));
  EXPECT_TRUE(DOM_String().IsEmpty());
}

TEST(DocumentTexts, InputCutAnywhereStaysInsideItsBuffer) {
  const std::string full = "<a x=\"&#x1F600;&lt;\" y='q'>\n t&amp;&#65;\t<!-- c\n --><![CDATA[d\r]]>" +
                           std::string(40, 'z') + "<b/></a>";
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // Exactly n bytes of their own: any read past them is caught by the
    // sanitizer builds.
    auto part = std::make_unique<char[]>(n == 0 ? 1 : n);
    full.copy(part.get(), n);
    DOMParser parser;
    parser.Parse(part.get(), static_cast<std::int32_t>(n));
    const DOM_Element* a = parser.GetDocument()->GetDocumentElement();
    if (a != nullptr && n == full.size()) {
      EXPECT_EQ(Bytes(a->GetAttribute("x")), kGrin + "<");
      EXPECT_EQ(Bytes(a->GetText()), " t&A");
    }
  }
}

TEST(DocumentTexts, DocumentsMadeOneAfterAnotherOnAGivenDocument) {
  DOM_Document document;
  for (int round = 0; round < 50; ++round) {
    DOMParser parser(&document);
    const std::string markup = "<r" + std::to_string(round) + " v=\"" + std::to_string(round) + "\"/>";
    ASSERT_EQ(parser.Parse(markup.data(), static_cast<std::int32_t>(markup.size())), DOMParser::kOk);
  }
  ASSERT_EQ(document.GetChildCount(), 50u);
  for (int round = 0; round < 50; ++round) {
    const DOM_Node* node = document.GetChildAt(static_cast<std::size_t>(round));
    EXPECT_EQ(Bytes(node->GetName()), "r" + std::to_string(round));
    EXPECT_EQ(Bytes(node->GetAttribute("v")), std::to_string(round));
  }
}

}  // namespace
