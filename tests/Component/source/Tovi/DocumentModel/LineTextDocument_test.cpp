#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextElementContainer.h"
#include "tests/Component/source/Tovi/DocumentModel/DocumentTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::DocumentModel::line_text_document_test {

using TestSupport::Bytes;
using TestSupport::LineTexts;
using TestSupport::PlainFormat;
using TestSupport::RecordingDocument;
using TestSupport::ReflowCall;
using TestSupport::Text;
using Strings = std::vector<std::string>;

class LineTextDocumentTest : public ::testing::Test {
 protected:
  ::Tovi::Test::FixedAdvanceFontHost host;
};

// A document holding text, measured with the plain format.
void Fill(LineTextDocument& document, const std::string& text) {
  document.SetTextFormat(PlainFormat());
  document.InsertText(Text(text), 0);
}

TEST_F(LineTextDocumentTest, ANewDocumentHoldsOnlyTheMarker) {
  LineTextDocument document;
  EXPECT_EQ(1u, document.GetLineCount());
  EXPECT_EQ(0, document.GetLastPosition());
  EXPECT_EQ("", Bytes(document.GetLineText(0)));
  EXPECT_EQ("\x03", Bytes(document.GetStoredLineText(0)));
  EXPECT_EQ(0.0f, document.GetLineWidth(0));
  EXPECT_EQ(RectTemplate<float>{}, document.GetCaretRect(0));
  EXPECT_EQ(100000.0f, document.GetLayoutWidth());
  EXPECT_EQ(nullptr, document.GetSourceDocument());
  EXPECT_EQ(nullptr, document.GetLineFontAttribute(0));
}

TEST_F(LineTextDocumentTest, InsertSplitsTheEditedLineAtItsBreaks) {
  const struct {
    const char* name;
    std::string before;
    std::string inserted;
    std::uint32_t position;
    std::int32_t grown;
    Strings lines;
  } cases[] = {
      {"two characters into nothing", "", "ab", 0, 2, {"ab"}},
      {"x, a break and y", "", "x\ny", 0, 3, {"x\n", "y"}},
      {"a break inside a line", "abcd", "\n", 2, 1, {"ab\n", "cd"}},
      {"a blank line between two", "a\nb", "\n", 2, 1, {"a\n", "\n", "b"}},
      {"a break after a break", "a\n\nb", "\n", 2, 1, {"a\n", "\n", "\n", "b"}},
      {"after multi-byte characters", "\xc3\xa9\xe2\x82\xac", "x", 1, 1, {"\xc3\xa9x\xe2\x82\xac"}},
      {"at the last position", "ab\n", "z", 3, 1, {"ab\n", "z"}},
      {"end-of-text bytes are dropped",
       "ab",
       "c\x03"
       "d\x03",
       1,
       2,
       {"acdb"}},
      {"nothing", "ab", "", 1, 0, {"ab"}},
  };
  for (const auto& c : cases) {
    LineTextDocument document;
    Fill(document, c.before);
    const std::int32_t last = document.GetLastPosition();
    EXPECT_EQ(c.grown, document.InsertText(Text(c.inserted), c.position)) << c.name;
    EXPECT_EQ(c.lines, LineTexts(document)) << c.name;
    EXPECT_EQ(last + c.grown, document.GetLastPosition()) << c.name;
  }
}

TEST_F(LineTextDocumentTest, DeleteJoinsTheHeadOfTheFirstLineWithTheTailOfTheLast) {
  const struct {
    const char* name;
    std::string before;
    std::uint32_t from;
    std::uint32_t to;
    Strings lines;
  } cases[] = {
      {"both characters, reversed", "ab", 2, 0, {""}},
      {"inside line 0 to inside line 2", "abc\ndef\nghi", 1, 10, {"ai"}},
      {"a line break", "ab\ncd", 2, 3, {"abcd"}},
      {"a blank line", "a\n\nb", 2, 3, {"a\n", "b"}},
      {"up to a blank line", "a\n\nb", 1, 2, {"a\n", "b"}},
      {"everything", "a\nb\n\nc", 0, 6, {""}},
      {"nothing", "ab\ncd", 4, 4, {"ab\n", "cd"}},
      {"a multi-byte character", "x\xe2\x82\xacy", 1, 2, {"xy"}},
  };
  for (const auto& c : cases) {
    LineTextDocument document;
    Fill(document, c.before);
    document.DeleteText(c.from, c.to);
    EXPECT_EQ(c.lines, LineTexts(document)) << c.name;
    EXPECT_EQ(c.lines.size(), document.GetLineCount()) << c.name;
  }
}

TEST_F(LineTextDocumentTest, OnlyLinesOfMultiByteCharactersLayOutTheirBeginningToFindAnOffset) {
  // A line of as many characters as bytes has one byte a character, so an
  // edit's offset in it needs no layout of the characters before it; other
  // lines ask the layout (one prefix per end of the edit).
  const struct {
    const char* name;
    std::string before;
    bool insert;
    std::uint32_t from;
    std::uint32_t to;
    int layouts;
    Strings lines;
  } cases[] = {
      {"insert, one-byte line", "abc def\nxyz", true, 5, 0, 1, {"abc dxef\n", "xyz"}},
      {"insert, multi-byte line", "ab\xc3\xa9 def", true, 4, 0, 2, {"ab\xc3\xa9 xdef"}},
      {"insert at the marker", "ab", true, 2, 0, 1, {"abx"}},
      {"delete, one-byte line", "abc def\nxyz", false, 1, 5, 1, {"aef\n", "xyz"}},
      {"delete, multi-byte line", "ab\xc3\xa9 def", false, 1, 5, 3, {"aef"}},
      {"delete across lines",
       "abc\nd\xc3\xa9"
       "f",
       false,
       2,
       6,
       2,
       {"abf"}},
  };
  for (const auto& c : cases) {
    LineTextDocument document;
    Fill(document, c.before);
    const int layouts = TestSupport::DefaultFont()->layoutCalls;
    if (c.insert) {
      document.InsertText(Text("x"), c.from);
    } else {
      document.DeleteText(c.from, c.to);
    }
    EXPECT_EQ(c.layouts, TestSupport::DefaultFont()->layoutCalls - layouts) << c.name;
    EXPECT_EQ(c.lines, LineTexts(document)) << c.name;
  }
}

TEST_F(LineTextDocumentTest, DeletingEverythingLeavesTheMarkerLine) {
  LineTextDocument document;
  Fill(document, "one\ntwo\n");
  document.DeleteText(0, static_cast<std::uint32_t>(document.GetLastPosition()));
  EXPECT_EQ(1u, document.GetLineCount());
  EXPECT_EQ(0, document.GetLastPosition());
  EXPECT_EQ("\x03", Bytes(document.GetStoredLineText(0)));
}

// A text box's text is the lines' texts joined; blank lines must keep their
// breaks.
TEST_F(LineTextDocumentTest, BlankLinesReadAsTheirLineBreak) {
  LineTextDocument document;
  Fill(document, "\n\na\n\n");
  EXPECT_EQ((Strings{"\n", "\n", "a\n", "\n", ""}), LineTexts(document));
  EXPECT_EQ("\n\na\n\n", TestSupport::JoinedText(document));
}

TEST_F(LineTextDocumentTest, LinesCarryTheLineSpacingAndTheTextHeightLosesOne) {
  LineTextDocument document;
  document.SetTextFormat(PlainFormat(3));
  document.InsertText(Text("ab\nc"), 0);
  EXPECT_EQ(19.0f, document.GetLineTop(1));
  EXPECT_EQ(38.0f, document.GetLineTop(2));
  EXPECT_EQ(35.0f, document.GetTextHeight());
  EXPECT_EQ(16.0f, document.GetMaxLineWidth());
  EXPECT_EQ(1, document.GetLineFromY(19.0f));
  EXPECT_EQ(3, document.GetLineStart(1));
  EXPECT_EQ(2, document.GetLineLength(1)) << "c and the marker";
}

TEST_F(LineTextDocumentTest, EditsTellTheListenerWhatTheyReplaceFirst) {
  LineTextDocument document;
  Fill(document, "ab\ncd\nef");
  RecordingDocument listener;
  document.SetListener(&listener, false);
  EXPECT_TRUE(listener.calls.empty());
  document.InsertText(Text("X\nY"), 4);
  document.DeleteText(1, 7);
  // The layout closes a text that ends in a break with an empty line.
  const std::vector<ReflowCall> expected = {{false, 3, 6, "cX\nYd\n", 3, false},
                                            {true, 0, 9, "ad\n", 2, false}};
  EXPECT_EQ(expected, listener.calls);
}

TEST_F(LineTextDocumentTest, TheSameWidthTwiceIsSentOnceAndAFormatAlways) {
  LineTextDocument document;
  Fill(document, "a\nb");
  RecordingDocument listener;
  document.SetListener(&listener, false);
  document.SetLayoutWidth(300.0f);
  const std::size_t once = listener.calls.size();
  EXPECT_EQ(3u, once) << "one dropping change, then one per line";
  document.SetLayoutWidth(300.0f);
  EXPECT_EQ(once, listener.calls.size());
  document.SetTextFormat(PlainFormat());
  EXPECT_EQ(2 * once, listener.calls.size()) << "an equal format still resends";
}

TEST_F(LineTextDocumentTest, ANewWidthSendsTheMeasuredLinesWithoutMeasuringAgain) {
  // Lines are measured without a width limit, so a new width re-measures
  // none of them: the listener gets the changes a measuring replay sends,
  // each line as the one record it was measured as (a measure may add an
  // empty closing record after a break, which listeners skip).
  LineTextDocument document;
  Fill(document,
       "ab cd\n\n\xc3\xa9"
       "f\ng");
  RecordingDocument measured;
  document.SetListener(&measured, true);
  RecordingDocument replayed;
  document.SetListener(&replayed, false);
  const int layouts = TestSupport::DefaultFont()->layoutCalls;
  document.SetLayoutWidth(24.0f);
  EXPECT_EQ(layouts + 1, TestSupport::DefaultFont()->layoutCalls) << "only the dropping change's empty text";
  ASSERT_EQ(5u, replayed.calls.size());
  ASSERT_EQ(measured.calls.size(), replayed.calls.size());
  for (std::size_t i = 1; i < replayed.calls.size(); ++i) {
    EXPECT_EQ(1u, replayed.calls[i].lines) << i;
    replayed.calls[i].lines = measured.calls[i].lines;
  }
  EXPECT_EQ(measured.calls, replayed.calls);
}

TEST_F(LineTextDocumentTest, AReplayDropsEverythingThenAppendsLineByLine) {
  LineTextDocument document;
  Fill(document, "ab\n\ncd");
  RecordingDocument listener;
  document.SetListener(&listener, true);
  const std::vector<ReflowCall> expected = {{true, 0, 7, "", 1, false},
                                            {false, 0, 1, "ab\n", 2, false},
                                            {false, 3, 4, "\n", 2, false},
                                            {false, 4, 5, "cd\x03", 1, false}};
  EXPECT_EQ(expected, listener.calls);
  EXPECT_EQ(3u, document.GetLineCount());
}

TEST_F(LineTextDocumentTest, WithoutAListenerANewFormatMeasuresOnlyEditedLines) {
  LineTextDocument document;
  Fill(document, "ab\ncd");
  document.SetTextFormat(PlainFormat(0, 2.0f));
  EXPECT_EQ(2.0f, document.GetTextFormat().GetScale());
  EXPECT_EQ(16.0f, document.GetLineWidth(0)) << "not measured again";
  document.InsertText(Text("e"), 4);
  EXPECT_EQ(16.0f, document.GetLineWidth(0));
  EXPECT_EQ(48.0f, document.GetLineWidth(1)) << "the edited line, at the new scale";
}

TEST_F(LineTextDocumentTest, RunsOnAContainerItDoesNotOwn) {
  LineTextElementContainer lines;
  {
    LineTextDocument document(lines);
    EXPECT_EQ(1u, lines.GetCount()) << "the marker line went into the given container";
    Fill(document, "a\nb");
    EXPECT_EQ(2u, lines.GetCount());
  }
  EXPECT_EQ(2u, lines.GetCount()) << "the container outlives the document";
  EXPECT_EQ("b\x03", Bytes(lines.GetElement(1)->GetText()));
}

}  // namespace Tovi::DocumentModel::line_text_document_test
