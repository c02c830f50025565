#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "Component/source/Xml/DOM_String.h"

// The parser finds the ends of names, values and blank runs a block of
// bytes at a time. These cases put every delimiter at every distance from
// where a scan starts, near the end of the input too, and compare with what
// the byte-by-byte rules give: a name is letters, digits and "-.:_"; blanks
// are space, tab, line feed and carriage return; a value ends at its own
// quote, a reference is decoded, and a ">" ends it with the tag.
namespace Component::Xml::parser_scans_test {

std::string Str(const DOM_String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// element(name attr=value ...)[children], text "t:...", comment "c:...",
// CDATA "d:...".
std::string Dump(const DOM_Node* node) {
  std::string out;
  for (const DOM_Node* child : node->GetChildren()) {
    if (!out.empty()) out += ",";
    switch (child->GetNodeType()) {
      case DOM_Node::kElementNode: {
        out += Str(child->GetName());
        static_cast<const DOM_Element*>(child)->VisitAttributes(
            [&](const DOM_String& name, const DOM_String& value) {
              out += " " + Str(name) + "=" + Str(value);
            });
        const std::string inner = Dump(child);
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

struct Parsed {
  std::int32_t result;
  std::string tree;
};

// Parses an exact-size copy, so that a read past the input is caught by the
// sanitizers.
Parsed Parse(const std::string& text) {
  const std::vector<char> copy(text.begin(), text.end());
  DOMParser parser;
  const std::int32_t result = parser.Parse(copy.data(), static_cast<std::int32_t>(copy.size()));
  return {result, Dump(parser.GetDocument())};
}

// The name bytes, listed rather than computed.
constexpr std::string_view kNameBytes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.:_";
// Bytes next to the name ranges, and others, that end a name.
constexpr std::string_view kNameEnders = "@[`{/;,+*#$%()\x7F\x80\xC3\xFF\x01";
constexpr std::string_view kBlanks = " \t\n\r";

std::string NameOfLength(std::size_t length, std::size_t offset) {
  std::string name;
  for (std::size_t i = 0; i < length; ++i) name += kNameBytes[(offset + i * 7) % kNameBytes.size()];
  // Starts with a letter, so no case turns it into a declaration.
  name[0] = 'n';
  return name;
}

std::string BlanksOfLength(std::size_t length, std::size_t offset) {
  std::string blanks;
  for (std::size_t i = 0; i < length; ++i) blanks += kBlanks[(offset + i) % kBlanks.size()];
  return blanks;
}

TEST(ParserScans, NamesOfEveryLengthUseEveryNameByte) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t offset = 0; offset < kNameBytes.size(); offset += 13) {
      const std::string element = NameOfLength(length, offset);
      const std::string attribute = NameOfLength(length, offset + 5);
      for (const char* close : {"/>", "></" /* end tag below */}) {
        std::string text = "<" + element + " " + attribute + "=\"v\"" + close;
        if (std::string_view(close) == "></") text += element + ">";
        EXPECT_EQ(Parse(text).result, DOMParser::kOk) << text;
        EXPECT_EQ(Parse(text).tree, element + " " + attribute + "=v") << text;
      }
    }
  }
}

TEST(ParserScans, AByteOutsideTheNameBytesEndsTheNameAtEveryPlace) {
  for (const char ender : kNameEnders) {
    for (std::size_t before = 1; before <= 34; ++before) {
      const std::string name = NameOfLength(before, before);
      const std::string ending(1, ender);
      // In an element name: the element is made, the byte after its name is
      // neither a blank, "/" nor ">" (except "/" itself), so the parse stops.
      const Parsed inElement = Parse("<" + name + ending + "x/><b/>");
      if (ender == '/') {
        EXPECT_EQ(inElement.result, DOMParser::kOk) << before;
        EXPECT_EQ(inElement.tree, name + ",b") << before;
      } else {
        EXPECT_EQ(inElement.result, DOMParser::kError) << static_cast<int>(ender) << " " << before;
        EXPECT_EQ(inElement.tree, name) << static_cast<int>(ender) << " " << before;
      }
      // In an attribute name: not followed by "=", so the parse stops and
      // the element keeps the attributes before it.
      const Parsed inAttribute = Parse("<e k=\"1\" " + name + ending + "=\"2\"/>");
      EXPECT_EQ(inAttribute.result, DOMParser::kError) << static_cast<int>(ender) << " " << before;
      EXPECT_EQ(inAttribute.tree, "e k=1") << static_cast<int>(ender) << " " << before;
    }
  }
}

TEST(ParserScans, BlankRunsOfEveryLengthAndKind) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t offset = 0; offset < kBlanks.size(); ++offset) {
      const std::string b = BlanksOfLength(length, offset);
      const std::string one = length == 0 ? " " : b;  // where a blank is needed
      // Between tags (no text node), before a name, after "=", before the
      // tag's end and at the end of the input. (A blank between a name and
      // its "=" stops the parse.)
      const std::string text = b + "<" + b + "r" + one + "a=" + b + "\"1\"" + one + "b=\"2\"" + b + ">" + b +
                               "<c" + b + "/>" + b + "</r" + b + ">" + b;
      const Parsed parsed = Parse(text);
      EXPECT_EQ(parsed.result, DOMParser::kOk) << length << " " << offset;
      EXPECT_EQ(parsed.tree, "r a=1 b=2[c]") << length << " " << offset;
      // Blanks inside a text stay, those around it too; line breaks go.
      std::string kept;
      for (const char c : b + "x" + b) {
        if (c == ' ' || c == 'x') kept += c;
      }
      EXPECT_EQ(Parse("<t>" + b + "x" + b + "</t>").tree, "t[t:" + kept + "]") << length << " " << offset;
      // A run that ends the input after a tag makes no node.
      EXPECT_EQ(Parse("<t/>" + b).tree, "t") << length << " " << offset;
    }
  }
}

TEST(ParserScans, ValuesOfEveryLengthWithBothQuotes) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string plain;
    for (std::size_t i = 0; i < length; ++i) plain += "ab<=/ ?xyz,.;"[i % 13];
    for (const char quote : {'"', '\''}) {
      const char other = quote == '"' ? '\'' : '"';
      const std::string q(1, quote);
      // The other quote is a value byte.
      const std::string value = plain + other + plain;
      EXPECT_EQ(Parse("<e v=" + q + value + q + " w=" + q + plain + q + "/>").tree,
                "e v=" + value + " w=" + plain)
          << length << " " << quote;
      // A reference at every distance is decoded.
      EXPECT_EQ(Parse("<e v=" + q + plain + "&amp;" + plain + "&#x41;" + q + "/>").tree,
                "e v=" + plain + "&" + plain + "A")
          << length << " " << quote;
      // A ">" before the closing quote ends the value with the tag; what
      // follows is the element's content.
      EXPECT_EQ(Parse("<e v=" + q + plain + ">x" + q + "</e>").tree, "e v=" + plain + "[t:x" + q + "]")
          << length << " " << quote;
      // A value that runs to the end of the input, with no ">" after it, is
      // no tag: nothing is made.
      EXPECT_EQ(Parse("<e v=" + q + plain).tree, "") << length << " " << quote;
    }
  }
}

TEST(ParserScans, CommentsCDataAndDeclarationsAroundScannedTags) {
  const struct {
    const char* name;
    std::string text;
    std::int32_t result;
    std::string tree;
  } cases[] = {
      {"comment between blank runs", "<a>\n    <!-- note -->\n    <b/>\n</a>", 0, "a[c: note ,b]"},
      {"cdata holding quotes and a tag end", "<a><![CDATA[x=\"1\" > 'y']]></a>", 0, "a[d:x=\"1\" > 'y']"},
      {"declaration then indentation", "<?xml version=\"1.0\"?>\n\t\t<a  x=  \"1\"  />", 0, "a x=1"},
      {"nul byte inside a name", std::string("<ab\0c/>", 7), 1, "ab"},
      {"nul byte inside a value", std::string("<a v=\"x\0y\"/>", 12), 0, std::string("a v=x\0y", 7)},
      {"quote kinds mixed in one tag", "<a x='1\"2' y=\"3'4\"/>", 0, "a x=1\"2 y=3'4"},
      {"unknown reference kept", "<a v=\"&nbsp;&lt;\"/>", 0, "a v=&nbsp;<"},
      {"repeated name keeps its place", "<a x=\"1\" y=\"2\" x=\"3\"/>", 0, "a x=3 y=2"},
      {"tag cut inside a name", "<abc", 0, ""},
      {"tag cut inside the blanks", "<a   ", 0, ""},
      {"end tag with blanks and junk", "<a></a  junk>", 0, "a"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.result, c.result) << c.name;
    EXPECT_EQ(parsed.tree, c.tree) << c.name;
  }
}

// Names and values are compared a word or two at a time: a difference at
// any place of any length is seen, and equal bytes of other texts match.
TEST(ParserScans, TextComparisonsAtEveryLengthAndPlace) {
  for (std::uint32_t length = 0; length <= 40; ++length) {
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) text += static_cast<char>('A' + (i * 5) % 50);
    const std::string padded = text + '\0';
    const DOM_String view = DOM_String::View(padded.data(), length);
    const std::string same = text;
    EXPECT_TRUE(view.Equals(same.data(), length)) << length;
    EXPECT_FALSE(view.Equals(same.data(), length + 1)) << length;
    for (std::uint32_t place = 0; place < length; ++place) {
      for (const char flip : {'\x01', '\x80'}) {
        std::string other = text;
        other[place] = static_cast<char>(other[place] ^ flip);
        EXPECT_FALSE(view.Equals(other.data(), length)) << length << " " << place;
      }
    }
  }
}

}  // namespace Component::Xml::parser_scans_test
