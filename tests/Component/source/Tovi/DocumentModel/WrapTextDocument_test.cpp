#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "tests/Component/source/Tovi/DocumentModel/DocumentTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::DocumentModel::wrap_text_document_test {

using TestSupport::Bytes;
using TestSupport::DocumentPair;
using TestSupport::FullWrap;
using TestSupport::LineTexts;
using TestSupport::PlainFormat;
using TestSupport::RecordingDocument;
using TestSupport::Text;
using TestSupport::WrappedLines;
using Strings = std::vector<std::string>;

class WrapTextDocumentTest : public ::testing::Test {
 protected:
  ::Tovi::Test::FixedAdvanceFontHost host;
};

TEST_F(WrapTextDocumentTest, ANewDocumentHasNoLinesUntilItsSourceChanges) {
  WrapTextDocument wrap(std::make_unique<LineTextDocument>(), nullptr);
  EXPECT_EQ(0u, wrap.GetLineCount());
  EXPECT_EQ(0, wrap.GetLastPosition());
  EXPECT_EQ(RectTemplate<float>{}, wrap.GetCaretRect(0));
  EXPECT_EQ(0.0f, wrap.GetMaxLineWidth());
  EXPECT_EQ("", Bytes(wrap.GetLineText(0)));
  EXPECT_EQ(nullptr, wrap.GetLineFontAttribute(0));
  EXPECT_EQ(100000.0f, wrap.GetLayoutWidth());

  EXPECT_EQ(5, wrap.InsertText(Text("ab\ncd"), 0));
  EXPECT_EQ(2u, wrap.GetLineCount()) << "the whole text, the marker's line included";
  EXPECT_EQ(wrap.GetSourceDocument()->GetLastPosition(), wrap.GetLastPosition());
  EXPECT_EQ(5, wrap.GetLastPosition());
  EXPECT_EQ((Strings{"ab\n", "cd"}), LineTexts(wrap));
}

TEST_F(WrapTextDocumentTest, ALongLineBecomesLinesWhoseCountsAddUp) {
  DocumentPair pair(40.0f);
  pair.wrap.InsertText(Text("aaaa bbbb cccc\nx"), 0);
  EXPECT_EQ((Strings{"[aaaa ]0/5/36.000000@0", "[bbbb ]5/5/36.000000@5", "[cccc\n]10/5/32.000000@10",
                     "[x]0/2/8.000000@15"}),
            WrappedLines(pair.wrap));
  EXPECT_EQ(pair.line.GetLineLength(0),
            pair.wrap.GetLineLength(0) + pair.wrap.GetLineLength(1) + pair.wrap.GetLineLength(2));
  EXPECT_EQ(36.0f, pair.wrap.GetMaxLineWidth());
  EXPECT_EQ(64.0f, pair.wrap.GetTextHeight());
  EXPECT_EQ(3, pair.wrap.GetLineFromY(50.0f));
  EXPECT_EQ(2, pair.wrap.GetLineFromPosition(12));
}

TEST_F(WrapTextDocumentTest, ANewWidthWrapsEverythingAgainAndTheSameWidthNothing) {
  DocumentPair pair(40.0f);
  pair.wrap.InsertText(Text("aaaa bbbb cccc"), 0);
  EXPECT_EQ(3u, pair.wrap.GetLineCount());
  const int layouts = TestSupport::DefaultFont()->layoutCalls;
  pair.wrap.SetLayoutWidth(40.0f);
  EXPECT_EQ(layouts, TestSupport::DefaultFont()->layoutCalls) << "neither document lays anything out";
  EXPECT_EQ(40.0f, pair.wrap.GetLayoutWidth());
  pair.wrap.SetLayoutWidth(80.0f);
  EXPECT_EQ(80.0f, pair.wrap.GetLayoutWidth());
  EXPECT_EQ((Strings{"[aaaa bbbb ]0/10/72.000000@0", "[cccc]10/5/32.000000@10"}), WrappedLines(pair.wrap));
}

TEST_F(WrapTextDocumentTest, AGivenWidthListBreaksOnlyTheFirstLineAtItsFirstWidth) {
  WrapTextDocument wrap(std::make_unique<RecordingDocument>(), nullptr);
  wrap.SetTextFormat(PlainFormat());
  const std::string text = "aaa bbb ccc\nddd eee fff\x03";
  Media::FormattedText2 lines(Text(text), PlainFormat(), nullptr, true);
  const std::vector<float> widths = {32.0f, 64.0f};
  wrap.Reflow(false, 0, 1, lines, &widths);
  Strings ranges;
  for (std::uint32_t line = 0; line < wrap.GetLineCount(); ++line) {
    const WrapTextElement* element = wrap.GetWrappedLine(line);
    ranges.push_back(std::to_string(element->GetByteStart()) + "+" +
                     std::to_string(element->GetByteLength()) + "@" +
                     std::to_string(element->GetCharOffset()));
  }
  // "aaa " | "bbb ccc\n" || "ddd eee " | "fff" and the marker.
  EXPECT_EQ((Strings{"0+4@0", "4+8@4", "0+8@0", "8+4@8"}), ranges);
}

TEST_F(WrapTextDocumentTest, ADeleteOverSeveralLinesWrapsTheJoinedLineInTheirPlace) {
  DocumentPair pair(40.0f);
  pair.wrap.InsertText(Text("aaaa bbbb\ncc\ndddd eeee ffff\ngg"), 0);
  EXPECT_EQ(7u, pair.wrap.GetLineCount());
  pair.wrap.DeleteText(2, 20);
  EXPECT_EQ("aaee ffff\ngg", TestSupport::JoinedText(pair.wrap));
  EXPECT_EQ(FullWrap("aaee ffff\ngg", 40.0f, PlainFormat()), WrappedLines(pair.wrap));
}

// Wrapped lines keep the heights the layout gives them (the test font adds
// no line spacing); the caret is the font's line height tall.
TEST_F(WrapTextDocumentTest, TheCaretStandsAfterTheCharactersBeforeIt) {
  DocumentPair pair(1000.0f, PlainFormat(2));
  pair.wrap.InsertText(Text("ab\ncd"), 0);
  const struct {
    const char* name;
    std::uint32_t position;
    RectTemplate<float> rect;
  } cases[] = {
      {"first of the text", 0, {0.0f, 0.0f, 1.0f, 16.0f}},
      {"before the break", 2, {16.0f, 0.0f, 1.0f, 16.0f}},
      {"first of line 1", 3, {0.0f, 16.0f, 1.0f, 16.0f}},
      {"before the marker", 5, {16.0f, 16.0f, 1.0f, 16.0f}},
      {"past the marker", 6, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rect, pair.wrap.GetCaretRect(c.position)) << c.name;
  }
}

TEST_F(WrapTextDocumentTest, DestroyingTheDocumentDestroysItsSource) {
  bool destroyed = false;
  {
    WrapTextDocument wrap(std::make_unique<RecordingDocument>(&destroyed), nullptr);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

// Narrow wraps of the same text: the positions stay the source's.
TEST_F(WrapTextDocumentTest, NarrowWrapsKeepTheSourcesPositionsAndText) {
  const struct {
    const char* name;
    std::string text;
    float width;
  } cases[] = {
      {"empty", "", 10.0f},
      {"words", "lorem ipsum dolor sit amet", 30.0f},
      {"blank lines", "a\n\n\nb c d e\n", 12.0f},
      {"a word longer than the width", "abcdefghijklmnop qr", 20.0f},
      {"narrower than a letter", "abc\nd", 1.0f},
      {"multi-byte", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\xe2\x82\xac \xf0\x9f\x98\x80x", 33.0f},
  };
  for (const auto& c : cases) {
    DocumentPair pair(c.width);
    pair.wrap.InsertText(Text(c.text), 0);
    EXPECT_EQ(pair.line.GetLastPosition(), pair.wrap.GetLastPosition()) << c.name;
    EXPECT_GE(pair.wrap.GetLineCount(), pair.line.GetLineCount()) << c.name;
    EXPECT_EQ(c.text, TestSupport::JoinedText(pair.wrap)) << c.name;
    EXPECT_EQ(c.text, TestSupport::JoinedText(pair.line)) << c.name;
    // Every logical line's wrapped lines start at it and add up to it.
    std::uint32_t wrapped = 0;
    for (std::uint32_t line = 0; line < pair.line.GetLineCount(); ++line) {
      const std::int32_t start = pair.line.GetLineStart(line);
      std::int32_t sum = 0;
      ASSERT_EQ(start, pair.wrap.GetLineStart(wrapped)) << c.name << " line " << line;
      while (wrapped < pair.wrap.GetLineCount() &&
             pair.wrap.GetLineStart(wrapped) < start + pair.line.GetLineLength(line)) {
        EXPECT_EQ(sum, pair.wrap.GetWrappedLine(wrapped)->GetCharOffset()) << c.name << " line " << line;
        sum += pair.wrap.GetLineLength(wrapped);
        ++wrapped;
      }
      EXPECT_EQ(pair.line.GetLineLength(line), sum) << c.name << " line " << line;
    }
    EXPECT_EQ(pair.wrap.GetLineCount(), wrapped) << c.name;
  }
}

// An attribute numbered by the line that closed it, counting on from the
// attribute the layout started from.
class NumberedAttribute final : public FontAttribute {
 public:
  explicit NumberedAttribute(int number) : number_(number) {}
  int GetNumber() const { return number_; }

 private:
  int number_;
};

class NumberingFont final : public ::Tovi::Test::FixedAdvanceFont {
 public:
  void Layout(Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& limit,
              const std::vector<float>& widths, float maxHeight, const Media::TextFormat& format,
              FontAttribute* initial, std::vector<Media::LineRecord>& lines) override {
    const std::size_t first = lines.size();
    FixedAdvanceFont::Layout(size, text, limit, widths, maxHeight, format, initial, lines);
    int number = initial != nullptr ? static_cast<NumberedAttribute*>(initial)->GetNumber() : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
      lines[i].attribute.Reset(new NumberedAttribute(++number));
    }
  }
};

class NumberingHost final : public ::Tovi::Test::FixedAdvanceFontHost {
 public:
  Media::FontInterface* CreateFont(std::int32_t, float) override { return &font; }
  void ReleaseFont(Media::FontInterface*) override {}
  NumberingFont font;
};

std::vector<int> Numbers(WrapTextDocument& wrap) {
  std::vector<int> numbers;
  for (std::uint32_t line = 0; line < wrap.GetLineCount(); ++line) {
    const FontAttribute* attribute = wrap.GetLineFontAttribute(line)->GetTyped();
    numbers.push_back(attribute != nullptr ? static_cast<const NumberedAttribute*>(attribute)->GetNumber()
                                           : -1);
  }
  return numbers;
}

// Lines inserted in one edit carry the attribute state on as lines appended
// one by one do, so an edit and a full wrap agree.
TEST(WrapTextDocumentAttributeTest, EachWrappedLineContinuesFromTheOneBefore) {
  NumberingHost host;
  NumberedAttribute start(100);
  std::vector<int> edited;
  {
    WrapTextDocument wrap(std::make_unique<LineTextDocument>(), &start);
    wrap.SetTextFormat(PlainFormat());
    wrap.SetLayoutWidth(40.0f);
    wrap.InsertText(Text("aaaa bbbb\ncc\ndd"), 0);
    edited = Numbers(wrap);
    wrap.SetLayoutWidth(41.0f);
    EXPECT_EQ(edited, Numbers(wrap)) << "the full wrap";
  }
  EXPECT_EQ((std::vector<int>{101, 102, 103, 104}), edited);
}

}  // namespace Tovi::DocumentModel::wrap_text_document_test
