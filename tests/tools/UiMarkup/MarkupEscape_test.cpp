// Escaping: every value written as an attribute and as a text comes back
// from libxml2 (and the toolkit's own parser) exactly, or with U+FFFD where
// XML cannot carry a character; every written case is well-formed.

#include "tools/UiMarkup/MarkupEscape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "UiMarkupTestSupport.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tools::UiMarkup::markup_escape_test {

using test_support::AttributeOf;
using test_support::ContentOf;
using test_support::ElementsOf;

const std::string kReplacement = "\xEF\xBF\xBD";

struct EscapeCase {
  const char* name;
  std::string input;
  std::string readBack;  // what a parser gives back
};

std::vector<EscapeCase> Cases() {
  const std::string r = kReplacement;
  return {
      {"plain name", "Button_Ok", "Button_Ok"},
      {"empty", "", ""},
      {"ampersand", "a&b", "a&b"},
      {"an entity written out", "&amp;&#65;", "&amp;&#65;"},
      {"angle brackets", "<Tag attr=\"v\"/>", "<Tag attr=\"v\"/>"},
      {"both quotes", "say \"hi\" and 'bye'", "say \"hi\" and 'bye'"},
      {"cdata end", "]]>", "]]>"},
      {"tab line feed carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"crlf", "one\r\ntwo", "one\r\ntwo"},
      {"blanks around", "  padded  ", "  padded  "},
      {"markup extension", "{StaticResource Title}", "{StaticResource Title}"},
      {"backslash path", "\\system\\errordialog\\ErrorDialogOk.form",
       "\\system\\errordialog\\ErrorDialogOk.form"},
      {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"delete and a C1 control", "\x7F|\xC2\x85", "\x7F|\xC2\x85"},
      {"NUL and C0 controls", std::string("a\0b\x01\x1F", 5), "a" + r + "b" + r + r},
      {"overlong form", "\xC0\xAF", r + r},
      {"encoded surrogate", "\xED\xA0\x80", r + r + r},
      {"stray bytes", "x\xFF\x80y", "x" + r + r + "y"},
      {"cut sequence", "\xE3\x81", r + r},
      {"noncharacter FFFE", "\xEF\xBF\xBE", r},
  };
}

// One document: a "Case" element per case, the input as its attribute "v"
// and as its text.
std::string WriteCases(const std::vector<EscapeCase>& cases) {
  MarkupElement root("Cases");
  for (const EscapeCase& c : cases) {
    root.Add("Case").Set("v", c.input).SetText(c.input);
  }
  return test_support::WriteChecked(root);
}

TEST(MarkupEscapeTest, ValuesAndTextsComeBackFromLibxml2) {
  const std::vector<EscapeCase> cases = Cases();
  const std::string text = WriteCases(cases);
  const auto document = test_support::ParseWithLibxml2(text);
  ASSERT_NE(document, nullptr);
  const std::vector<xmlNode*> elements = ElementsOf(xmlDocGetRootElement(document.get()));
  ASSERT_EQ(elements.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(AttributeOf(elements[i], "v"), cases[i].readBack);
    EXPECT_EQ(ContentOf(elements[i]), cases[i].readBack);
  }
}

TEST(MarkupEscapeTest, EachCaseAloneIsWellFormed) {
  // Alone, a case cannot lean on its neighbours (a cut sequence at the end
  // of the document, a control as the whole value).
  const std::vector<EscapeCase> cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    WriteCases({cases[i]});
  }
}

TEST(MarkupEscapeTest, ValuesComeBackFromTheToolkitsParser) {
  const std::vector<EscapeCase> cases = Cases();
  const std::string text = WriteCases(cases);
  Component::Xml::DOMParser parser;
  ASSERT_EQ(parser.Parse(text.data(), static_cast<std::int32_t>(text.size())), 0);
  const auto elements = parser.GetDocument()->GetElementsByName("Case");
  ASSERT_EQ(elements.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const auto& value = elements[i]->GetAttribute("v");
    EXPECT_EQ(std::string(value.GetBuffer(), value.GetByteLength()), cases[i].readBack);
  }
}

TEST(MarkupEscapeTest, TheEscapedForms) {
  struct Case {
    const char* name;
    std::string input;
    std::string attribute;
    std::string text;
  };
  const Case cases[] = {
      {"the five markup characters", "&<>\"'", "&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
      {"white space", "\t\n\r", "&#9;&#10;&#13;", "\t\n&#13;"},
      {"delete and C1", "\x7F\xC2\x9F", "&#127;&#159;", "&#127;&#159;"},
      {"a bell", "\x07", kReplacement, kReplacement},
      {"text stays", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeAttributeValue(c.input), c.attribute);
    EXPECT_EQ(EscapeText(c.input), c.text);
  }
}

TEST(MarkupEscapeTest, MarkupNames) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"Window", true},
      {"Window.Resources", true},
      {"x:Key", true},
      {"Grid.Column", true},
      {"_private", true},
      {"a-b", true},
      {"", false},
      {"1st", false},
      {".Resources", false},
      {"-a", false},
      {"a b", false},
      {"a<b", false},
      {"a:b:c", false},
      {":a", false},
      {"a:", false},
      {"a\"b", false},
      {"\xC3\xA9l\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsMarkupName(c.name), c.accepted);
  }
}

}  // namespace Tools::UiMarkup::markup_escape_test
