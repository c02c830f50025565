#include "Application/Main/ToviInterface/LogDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/ToviInterface/LogFormat.h"
#include "tests/Application/Main/ToviInterface/LogTestSupport.h"

namespace Application::Main::ToviInterface::log_document_test {

using Test::FakeLog;
using Test::LogView;
using Test::PacingFontHost;

// --- formatting ---

struct FormatCase {
  const char* what;
  const char* name;
  const char* text;
  std::int32_t kind;
  const char* logFormat;
  const char* logFormat2;
  const char* expected;
};

class LogFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LogFormatTable, FormatsTheEntry) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatLogEntry(c.name, c.text, c.kind, c.logFormat, c.logFormat2), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormatTable,
    ::testing::Values(FormatCase{"no format: name, colon, text", "Ann", "hi", 0, "", "", "Ann:hi\n"},
                      FormatCase{"kind 1 takes the conversions field", "Ann", "hi", 1,
                                 "<{NAME}> {TEXT},[%s] %s", "", "[Ann] hi\n"},
                      FormatCase{"kind 0 takes the placeholder field", "Ann", "hi", 0,
                                 "<{NAME}> {TEXT},[%s] %s", "", "<Ann> hi\n"},
                      FormatCase{"a kind past the fields takes field 0", "Ann", "hi", 5,
                                 "<{NAME}> {TEXT},[%s] %s", "", "<Ann> hi\n"},
                      FormatCase{"an empty chosen field takes field 0", "Ann", "hi", 1, "{NAME}={TEXT},,x",
                                 "", "Ann=hi\n"},
                      FormatCase{"without a name: LogFormat2, '%' unchanged", "", "50%", 0, "",
                                 "%s {TEXT} %d", "%s 50% %d\n"},
                      FormatCase{"without a name and format: the text", "", "plain", 3, "x%s", "", "plain\n"},
                      FormatCase{"other conversions stay as written", "Ann", "hi", 0, "%n%x%s%p%s%s%%", "",
                                 "%n%xAnn%phi%s%%\n"},
                      FormatCase{"a name holding markers is not expanded", "{TEXT}%s", "t", 0,
                                 "{NAME}|{TEXT}", "", "{TEXT}%s|t\n"},
                      FormatCase{"a text holding markers is not expanded", "Ann", "{NAME}{TEXT}%n", 0,
                                 "%s:%s", "", "Ann:{NAME}{TEXT}%n\n"},
                      FormatCase{"line breaks inside an entry become spaces", "A\nB", "x\ny\r\x03", 0, "", "",
                                 "A B:x y  \n"}));

// The line is searched eight bytes at a time: every place of a break in
// the words and in the tail, and bytes next to the three (and above 0x7F),
// which stay as they are.
TEST(LogFormat, BreaksBecomeSpacesAtEveryPlaceAndNeighboursStay) {
  const std::string neighbours = "\x02\x04\x09\x0B\x0C\x0E\x8A\x8D\x83\xFF";
  for (const char byte : {'\n', '\r', '\x03'}) {
    for (std::size_t at = 0; at < 21; ++at) {
      std::string text(21, 'a');
      text[at] = byte;
      std::string expected = text + neighbours + "\n";
      expected[at] = ' ';
      EXPECT_EQ(FormatLogEntry("", text + neighbours, 0, "", ""), expected)
          << static_cast<int>(byte) << " at " << at;
    }
  }
  EXPECT_EQ(FormatLogEntry("", neighbours + neighbours, 0, "", ""), neighbours + neighbours + "\n");
}

TEST(LogFormat, NamedLinesStopAtTheLimitOnACharacterBoundary) {
  // 2046 bytes of 'a', then a two-byte character: it does not fit whole.
  const std::string text = std::string(kLogLineLimit - 2 - 1, 'a') + "\xC3\xA9" + "tail";
  const std::string line = FormatLogEntry("N", text, 0, "", "");
  EXPECT_EQ(line.size(), kLogLineLimit - 1 + 1);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line[line.size() - 2], 'a');
}

TEST(LogFormat, SignalTokensAndCategories) {
  EXPECT_EQ(MatchLogSignal("alpha,,beta", "a beta line"), 2);
  EXPECT_EQ(MatchLogSignal("alpha,,beta", "nothing"), -1);
  EXPECT_EQ(MatchLogSignal("", "anything"), -1);
  const std::vector<std::int32_t> categories = ParseLogCategories("3, 0x10,,7");
  EXPECT_EQ(categories, (std::vector<std::int32_t>{3, 16, 0, 7}));
  EXPECT_EQ(FormatLogCategories(categories), "3,16,0,7");
}

// --- the document ---

class LogDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { LogDocument::ResetAcknowledgedSignals(); }
  void TearDown() override { LogDocument::ResetAcknowledgedSignals(); }

  PacingFontHost host;
  FakeLog log;
};

// Ten one-word display lines at the default wrap (each word fills a line).
const std::string kTenLines = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";

TEST_F(LogDocumentTest, CategoriesChooseTheEntries) {
  log.Add(3, "", "three");
  log.Add(5, "", "five");
  log.Add(7, "", "seven");
  struct Case {
    std::vector<std::int32_t> categories;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{3, 7}, {"three\n", "seven\n"}},
      {{}, {"three\n", "five\n", "seven\n"}},
      {{9}, {}},
  };
  for (const Case& c : cases) {
    LogView view;
    view.control.categories = c.categories;
    view.document->AttachLogModule(&log);
    view.document->Update(0, 100);
    EXPECT_EQ(view.Entries(), c.expected) << c.categories.size();
  }
}

// Each display line as the view keeps it.
struct DisplayLine {
  std::int32_t start;
  std::int32_t length;
  float width;
  float top;
  std::string text;
  bool operator==(const DisplayLine&) const = default;
};

std::vector<DisplayLine> DisplayLines(LogView& view) {
  std::vector<DisplayLine> out;
  for (std::uint32_t i = 0; i < view.wrap->GetLineCount(); ++i) {
    const Yorb::Misc::Utf8String text = view.wrap->GetLineText(i);
    out.push_back(DisplayLine{view.wrap->GetLineStart(i), view.wrap->GetLineLength(i),
                              view.wrap->GetLineWidth(i), view.wrap->GetLineTop(i),
                              std::string(text.GetBuffer(), text.GetByteLength())});
  }
  return out;
}

TEST_F(LogDocumentTest, EntriesAppendedAsTheyArriveWrapAsOneFullWrapOfThemAll) {
  // Named and unnamed entries (their width lists differ by the indents), a
  // word wider than a line and an empty text, arriving in three rounds: each
  // update wraps only the entries it appends.
  const std::vector<std::vector<std::pair<std::string, std::string>>> rounds = {
      {{"Ann", "aa bbbb cc"}, {"", "dddd eeee ffff gg"}},
      {{"Bob", "incomprehensibly"}, {"", ""}, {"Cy", "h i j k l m n o p"}},
      {{"", "qqqq"}, {"Dee", "rr ss tt uu vv ww"}},
  };
  LogView appended;
  appended.control.keyWait = false;
  appended.document->SetIndents(50.0f, 25.0f);
  appended.document->AttachLogModule(&log);
  for (const auto& round : rounds) {
    for (const auto& [name, text] : round) log.Add(0, name, text);
    appended.document->Update(0, 100);
  }
  const std::vector<DisplayLine> lines = DisplayLines(appended);
  ASSERT_GT(lines.size(), 10u);

  // Each entry as the font wraps it alone, at its first line's width (8
  // under the wrap width) and its continuation lines' (the indent, a
  // percentage of the line height, off as well), one after the other.
  std::vector<DisplayLine> reference;
  ::Application::Main::ToviInterface::Test::PacingFont font;
  const ::Tovi::Media::TextFormat format = appended.wrap->GetTextFormat();
  const float wrapWidth = appended.wrap->GetLayoutWidth() - 8.0f;
  std::int32_t start = 0;
  float top = 0.0f;
  for (const FakeLog::Entry& entry : log.entries) {
    const float indent = (entry.name.empty() ? 25.0f : 50.0f) * appended.control.lineHeight / 100.0f;
    const std::string text = FormatLogEntry(entry.name, entry.text, entry.kind, "", "");
    ::Tovi::Size size{};
    std::int32_t count = -1;
    std::vector<::Tovi::Media::LineRecord> records;
    font.Layout(size, Yorb::Misc::Utf8String(text.c_str()), count, {wrapWidth, wrapWidth - indent}, 0.0f,
                format, nullptr, records);
    for (const auto& record : records) {
      if (record.byteLength == 0) continue;
      reference.push_back(DisplayLine{start, record.characterCount, record.width, top,
                                      text.substr(static_cast<std::size_t>(record.byteStart),
                                                  static_cast<std::size_t>(record.byteLength))});
      start += record.characterCount;
      top += record.height;
    }
  }
  EXPECT_EQ(lines, reference);

  // The same log wrapped at once, and the same view wrapped again whole.
  LogView whole;
  whole.control.keyWait = false;
  whole.document->SetIndents(50.0f, 25.0f);
  whole.document->AttachLogModule(&log);
  whole.document->Update(0, 100);
  EXPECT_EQ(DisplayLines(whole), lines);
  appended.document->RequestRebuild();
  EXPECT_EQ(DisplayLines(appended), lines);
}

TEST_F(LogDocumentTest, ClearHidesWhatExistedAlsoAfterARebuild) {
  LogView view;
  log.Add(0, "", "old one");
  log.Add(0, "", "old two");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  ASSERT_EQ(view.Entries().size(), 2u);

  view.document->Clear();
  EXPECT_TRUE(view.Entries().empty());
  EXPECT_EQ(view.wrap->GetLineCount(), 0u);
  view.document->Update(0, 100);
  EXPECT_TRUE(view.Entries().empty());

  log.Add(0, "", "new");
  view.document->Update(0, 100);
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"new\n"}));

  // A category change reads the whole log again: the cleared entries stay
  // hidden.
  view.document->ResetAndScan();
  view.document->Update(0, 100);
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"new\n"}));
}

TEST_F(LogDocumentTest, AWaitInTheTextHoldsTheNextEntryBack) {
  LogView view;
  view.control.now = 10000;
  // Three marks of 500 ms over the entry's display lines.
  log.Add(0, "", "a~ b~ c~");
  log.Add(0, "", "next");
  view.document->AttachLogModule(&log);
  ASSERT_TRUE(view.document->Update(0, 100));
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"a~ b~ c~\n"}));
  EXPECT_TRUE(view.document->IsDelayPending());

  view.control.now = 10000 + 1499;
  view.document->Update(0, 100);
  EXPECT_EQ(view.Entries().size(), 1u);

  view.control.now = 10000 + 1500;
  view.document->Update(0, 100);
  EXPECT_EQ(view.Entries().size(), 2u);
  EXPECT_FALSE(view.document->IsDelayPending());
  // The lines before the last carry the waits summed so far.
  EXPECT_EQ(view.document->GetDisplayAttribute(0)->cumulativeWait, 500);
}

TEST_F(LogDocumentTest, AFullPageStopsAtTheFifthLine) {
  LogView view;
  log.Add(0, "", kTenLines);
  log.Add(0, "", "after");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 4);
  ASSERT_EQ(view.wrap->GetLineCount(), 10u);
  EXPECT_EQ(view.document->GetWaitCount(), 1);
  EXPECT_EQ(view.document->GetDisplayCursor(), 4u);
  EXPECT_EQ(view.document->GetWaitLine(), 5);
  EXPECT_EQ(view.document->GetDisplayAttribute(4)->pageWait, 1);
  // Waiting holds the next entry back.
  view.document->Update(0, 4);
  EXPECT_EQ(view.Entries().size(), 1u);

  // The key releases the page wait; with no wait left the rest of the
  // entry shows without a page limit and the next entry follows.
  ASSERT_TRUE(view.document->Acknowledge(1, 4, 1));
  EXPECT_EQ(view.document->GetDisplayAttribute(4)->pageWait, 0);
  EXPECT_EQ(view.document->GetWaitCount(), 0);
  EXPECT_EQ(view.document->GetDisplayCursor(), 10u);
  EXPECT_EQ(view.document->GetWaitLine(), -1);
  view.document->Update(0, 4);
  EXPECT_EQ(view.Entries().size(), 2u);
  EXPECT_FALSE(view.document->Acknowledge(0, 4, 3));
}

TEST_F(LogDocumentTest, KeyWaitOffShowsEveryLine) {
  LogView view;
  view.control.keyWait = false;
  log.Add(0, "", kTenLines);
  log.Add(0, "", "# signal");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 4);
  EXPECT_EQ(view.Entries().size(), 2u);
  EXPECT_EQ(view.document->GetWaitCount(), 0);
  EXPECT_EQ(view.document->GetWaitLine(), -1);
}

TEST_F(LogDocumentTest, OneKeyPressForTwoControlsCountsOnce) {
  LogView first;
  LogView second;
  log.Add(0, "", "stop #");
  log.Add(0, "", "then");
  for (LogView* view : {&first, &second}) {
    view->document->AttachLogModule(&log);
    view->document->Update(0, 100);
    ASSERT_EQ(view->document->GetWaitCount(), 1);
    ASSERT_EQ(view->Entries().size(), 1u);
  }
  // The container hands the same numbered press to both controls.
  EXPECT_TRUE(first.document->Acknowledge(0, 100, 7));
  EXPECT_TRUE(second.document->Acknowledge(0, 100, 7));
  EXPECT_EQ(LogDocument::GetAcknowledgedSignals(), 1);
  EXPECT_EQ(first.control.acknowledgements, 1);
  EXPECT_EQ(second.control.acknowledgements, 1);
  for (LogView* view : {&first, &second}) {
    EXPECT_EQ(view->document->GetWaitCount(), 0);
    view->document->Update(0, 100);
    EXPECT_EQ(view->Entries().size(), 2u);
  }
  // A rebuild does not wait again for the signal the process acknowledged.
  first.document->RequestRebuild();
  EXPECT_EQ(first.document->GetWaitCount(), 0);
  EXPECT_EQ(first.Entries().size(), 2u);
}

TEST_F(LogDocumentTest, ASignalTokenIsMatchedOncePerNewLine) {
  LogView view;
  view.control.signalText = "quest,,done";
  log.Add(0, "", "nothing here");
  log.Add(0, "", "all done");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  view.document->Update(0, 100);
  EXPECT_EQ(view.control.signalsMatched, (std::vector<std::int32_t>{2}));
}

TEST_F(LogDocumentTest, DroppedEntriesLeaveFromTheFront) {
  LogView view;
  view.control.keyWait = false;
  log.Add(0, "", "aaaa bbbb cccc");
  log.Add(0, "", "dddd");
  log.Add(0, "", "eeee");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  ASSERT_EQ(view.wrap->GetLineCount(), 5u);
  const std::int32_t endOfRemoved = view.document->GetDisplayAttribute(2)->parameters.code;
  const std::uint32_t cursor = view.document->GetDisplayCursor();

  log.first = 1;
  ASSERT_TRUE(view.document->Update(0, 100));
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"dddd\n", "eeee\n"}));
  EXPECT_EQ(view.Lines(), (std::vector<std::string>{"dddd\n", "eeee\n"}));
  EXPECT_EQ(view.document->GetDisplayCursor(), cursor - 3);
  // The first remaining line starts from the attribute in force at the end
  // of the removed text: the removed entry's last display line's.
  EXPECT_EQ(view.start.parameters.code, endOfRemoved);
}

TEST_F(LogDocumentTest, ARestartedLogIsReadAgain) {
  LogView view;
  log.Add(0, "", "one");
  log.Add(0, "", "two");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  log.entries.clear();
  log.Add(0, "", "fresh");
  EXPECT_TRUE(view.document->Update(0, 100));
  view.document->Update(0, 100);
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"fresh\n"}));
}

TEST_F(LogDocumentTest, NamedEntriesWrapWithTheirIndent) {
  LogView view(108.0f);
  view.control.lineHeight = 20.0f;
  view.document->SetIndents(200.0f, 0.0f);
  EXPECT_EQ(view.document->GetWidthsWithName(), (std::vector<float>{100.0f, 60.0f}));
  EXPECT_EQ(view.document->GetWidthsWithoutName(), (std::vector<float>{100.0f, 100.0f}));
  log.Add(0, "Bob", "aaaa bbbb cccc dddd");
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  // "Bob:aaaa " (76) takes the first line's 100; the continuation lines
  // break at 60, where two words (68) no longer fit.
  EXPECT_EQ(view.Lines(), (std::vector<std::string>{"Bob:aaaa ", "bbbb ", "cccc ", "dddd\n"}));
  EXPECT_EQ(view.control.talker, "Bob");
}

// Without a host font every entry stays one line of its UTF-8 characters,
// counted eight bytes at a time where none is past one byte: texts of
// every length around the step, with multi-byte characters at its edges.
TEST(LogDocumentWithoutFont, EntriesCountTheirCharacters) {
  ::Tovi::Test::NullToviHost host;
  ::Tovi::Media::PurgeFontStores(false);
  const std::vector<std::string> texts = {
      "",
      "a",
      "abcdefg",
      "abcdefgh",
      "abcdefghi",
      "\xC3\xA9",
      "abcdef\xC3\xA9",
      "abcdefg\xC3\xA9",
      "\xE2\x82\xAC"
      "bcdefgh\xF0\x9F\x99\x82"
      "ij",
      std::string(40, 'x') + "\xC3\xA9" + std::string(9, 'y'),
  };
  FakeLog log;
  for (const std::string& text : texts) log.Add(0, "", text);
  LogView view;
  view.control.keyWait = false;
  view.document->AttachLogModule(&log);
  view.document->Update(0, 100);
  ASSERT_EQ(view.wrap->GetLineCount(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::int32_t expected = 1;  // the line break
    for (const char c : texts[i]) {
      if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++expected;
    }
    EXPECT_EQ(view.wrap->GetLineLength(static_cast<std::uint32_t>(i)), expected) << i;
  }
  ::Tovi::Media::PurgeFontStores(false);
}

}  // namespace Application::Main::ToviInterface::log_document_test
