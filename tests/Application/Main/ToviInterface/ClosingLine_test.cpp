// The host font leaves out the empty line that closes a text ending in a
// line break when the wrapped document asks it to (it used to lay that line
// out with an attribute of its own, which the document dropped at once).
// Checked against the toolkit's general path over the same font: the font's
// records, a wrapped document and the message log's view built both ways.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/TalmereFontAttribute.h"
#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Text/MacroCode.h"
#include "Component/source/Text/MacroDecoder.h"
#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Application/Main/ToviInterface/LogTestSupport.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Application::Main::ToviInterface::closing_line_test {

using Component::Font::FontModule;
using Component::Font::Testing::DejaVu;
using Component::Font::Testing::FakeTextureMaker;
using Component::Font::Testing::TableFontSource;
using Tovi::Media::LineRecord;

constexpr std::uint32_t kFaces[] = {0x000C0001};
constexpr std::int32_t kSize = 16;

std::string Wait(std::int32_t milliseconds) {
  Yorb::Misc::Utf8String out;
  Component::Text::MacroDecoder::WriteIntegerMacro(out, Component::Text::MacroCode::kWait, milliseconds);
  return std::string(out.GetBuffer(), out.GetByteLength());
}
std::string Key() {
  Yorb::Misc::Utf8String out;
  Component::Text::MacroDecoder::WriteMacro(out, Component::Text::MacroCode::kKey);
  return std::string(out.GetBuffer(), out.GetByteLength());
}

// The host font with only its Layout handed on: the seam's default serves
// LayoutWithoutClosingLine (the line laid out, then dropped), as every
// wrapped line was made before.
class GeneralPathFont final : public ::Tovi::Media::FontInterface {
 public:
  explicit GeneralPathFont(TalmereFontInterface& font) : font_(font) {}
  void Layout(::Tovi::Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float maxHeight, const ::Tovi::Media::TextFormat& format,
              ::Tovi::FontAttribute* base, std::vector<LineRecord>& lines) override {
    font_.Layout(size, text, characterLimit, widths, maxHeight, format, base, lines);
  }
  float MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count,
                     const ::Tovi::Media::TextFormat& format,
                     const ::Tovi::Media::FormattedText* run) override {
    return font_.MeasureWidth(text, count, format, run);
  }
  float GetLineHeight(const ::Tovi::Media::TextFormat& format) override {
    return font_.GetLineHeight(format);
  }

 private:
  TalmereFontInterface& font_;
};

// A toolkit host that hands out one font for every family.
class OneFontHost final : public ::Tovi::Test::NullToviHost {
 public:
  explicit OneFontHost(::Tovi::Media::FontInterface& font) : font_(font) {
    ::Tovi::Media::PurgeFontStores(false);
  }
  ~OneFontHost() override { ::Tovi::Media::PurgeFontStores(false); }
  OneFontHost(const OneFontHost&) = delete;
  OneFontHost& operator=(const OneFontHost&) = delete;
  ::Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return &font_; }

 private:
  ::Tovi::Media::FontInterface& font_;
};

// A display line with everything its attribute holds.
struct Line {
  std::int32_t start;
  std::int32_t length;
  float width;
  float top;
  std::string text;
  bool hasAttribute;
  std::uint8_t parameters[sizeof(FontDrawParameters)];
  std::int32_t wait;
  std::int32_t signals;
  bool logAttribute;
  std::int64_t startTime;
  std::int32_t cumulativeWait;
  std::int32_t acknowledged;
  std::uint8_t pageWait;
  bool operator==(const Line& other) const {
    return start == other.start && length == other.length && width == other.width && top == other.top &&
           text == other.text && hasAttribute == other.hasAttribute &&
           std::memcmp(parameters, other.parameters, sizeof parameters) == 0 && wait == other.wait &&
           signals == other.signals && logAttribute == other.logAttribute && startTime == other.startTime &&
           cumulativeWait == other.cumulativeWait && acknowledged == other.acknowledged &&
           pageWait == other.pageWait;
  }
};

std::vector<Line> LinesOf(::Tovi::DocumentModel::WrapTextDocument& wrap) {
  std::vector<Line> out;
  for (std::uint32_t i = 0; i < wrap.GetLineCount(); ++i) {
    const Yorb::Misc::Utf8String text = wrap.GetLineText(i);
    Line line{};
    line.start = wrap.GetLineStart(i);
    line.length = wrap.GetLineLength(i);
    line.width = wrap.GetLineWidth(i);
    line.top = wrap.GetLineTop(i);
    line.text.assign(text.GetBuffer(), text.GetByteLength());
    const ::Tovi::FontAttribute* held = wrap.GetLineFontAttribute(i)->GetTyped();
    line.hasAttribute = held != nullptr;
    if (const auto* host = dynamic_cast<const TalmereFontAttribute*>(held)) {
      std::memcpy(line.parameters, &host->parameters, sizeof line.parameters);
      line.wait = host->waitMilliseconds;
      line.signals = host->signals;
    }
    if (const auto* log = dynamic_cast<const LogAttribute*>(held)) {
      line.logAttribute = true;
      line.startTime = log->startTime;
      line.cumulativeWait = log->cumulativeWait;
      line.acknowledged = log->acknowledged;
      line.pageWait = log->pageWait;
    }
    out.push_back(line);
  }
  return out;
}

class ClosingLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& built = DejaVu(kSize);
    ASSERT_FALSE(built.file.empty());
    source_.files[kFaces[0]] = built.file;
    font_ = std::make_unique<TalmereFontInterface>(FontDescription{kSize, 0}, module_);
    ASSERT_TRUE(font_->HasFont());
    for (int tick = 0; tick < 4; ++tick) {
      module_.Update();
      source_.Answer();
    }
    LogDocument::ResetAcknowledgedSignals();
  }
  void TearDown() override {
    LogDocument::ResetAcknowledgedSignals();
    font_.reset();
    module_.Update();
  }

  TableFontSource source_;
  FakeTextureMaker maker_;
  FontModule module_{&source_, kFaces, 1, false, &maker_};
  std::unique_ptr<TalmereFontInterface> font_;
};

struct TextCase {
  const char* what;
  std::string text;
};

std::vector<TextCase> Texts() {
  return {
      {"empty", ""},
      {"one line", "hello there"},
      {"only a break", "\n"},
      {"trailing line end", "ends here\n"},
      {"wrapped with a trailing line end",
       "a line long enough to wrap at the column more than once, or twice\n"},
      {"lines and a blank one", "first\n\nthird line\n"},
      {"codes", "wait " + Wait(500) + " here\nkey " + Key() + " and a page" + Wait(0) + "\n"},
      {"no line end", "last line without a break"},
  };
}

TEST_F(ClosingLineTest, TheFontsRecordsAreLayoutsWithoutTheClosingLine) {
  FontDrawParameters parameters;
  parameters.code = 7;
  LogAttribute base;
  base.parameters = parameters;
  ::Tovi::Media::TextFormat format;
  for (const TextCase& c : Texts()) {
    for (::Tovi::FontAttribute* attribute :
         {static_cast<::Tovi::FontAttribute*>(&base), static_cast<::Tovi::FontAttribute*>(nullptr)}) {
      const Yorb::Misc::Utf8String text(c.text.c_str());
      const std::vector<float> widths{120.0f, 100.0f};
      std::vector<LineRecord> general;
      std::vector<LineRecord> direct;
      ::Tovi::Size generalSize{};
      ::Tovi::Size directSize{};
      std::int32_t generalCount = -1;
      std::int32_t directCount = -1;
      GeneralPathFont(*font_).LayoutWithoutClosingLine(generalSize, text, generalCount, widths, 0.0f, format,
                                                       attribute, general);
      font_->LayoutWithoutClosingLine(directSize, text, directCount, widths, 0.0f, format, attribute, direct);
      EXPECT_EQ(generalCount, directCount) << c.what;
      EXPECT_EQ(generalSize.width, directSize.width) << c.what;
      ASSERT_EQ(general.size(), direct.size()) << c.what;
      ASSERT_FALSE(direct.empty()) << c.what << ": an empty text keeps its one record";
      for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(general[i].byteStart, direct[i].byteStart) << c.what << " " << i;
        EXPECT_EQ(general[i].byteLength, direct[i].byteLength) << c.what << " " << i;
        EXPECT_EQ(general[i].width, direct[i].width) << c.what << " " << i;
        EXPECT_EQ(general[i].characterCount, direct[i].characterCount) << c.what << " " << i;
        const auto* a = dynamic_cast<const TalmereFontAttribute*>(general[i].attribute.GetTyped());
        const auto* b = dynamic_cast<const TalmereFontAttribute*>(direct[i].attribute.GetTyped());
        ASSERT_EQ(a == nullptr, b == nullptr) << c.what << " " << i;
        if (a != nullptr) {
          EXPECT_EQ(0, std::memcmp(&a->parameters, &b->parameters, sizeof a->parameters)) << c.what;
          EXPECT_EQ(a->waitMilliseconds, b->waitMilliseconds) << c.what << " " << i;
          EXPECT_EQ(a->signals, b->signals) << c.what << " " << i;
          EXPECT_EQ(typeid(*a), typeid(*b)) << c.what << " " << i;
        }
      }
      // Against the plain layout: the same records but for a closing line.
      std::vector<LineRecord> plain;
      ::Tovi::Size plainSize{};
      std::int32_t plainCount = -1;
      font_->Layout(plainSize, text, plainCount, widths, 0.0f, format, attribute, plain);
      const bool closes = !c.text.empty() && c.text.back() == '\n';
      EXPECT_EQ(plain.size(), direct.size() + (closes ? 1u : 0u)) << c.what;
    }
  }
}

TEST_F(ClosingLineTest, WrappedDocumentsAreTheSameBuiltEitherWay) {
  GeneralPathFont general(*font_);
  std::vector<std::vector<Line>> built[2];
  for (int way = 0; way < 2; ++way) {
    OneFontHost host(way == 0 ? static_cast<::Tovi::Media::FontInterface&>(general) : *font_);
    for (const TextCase& c : Texts()) {
      TalmereFontAttribute base;
      base.parameters.code = 3;
      const std::size_t listedBefore = ::Tovi::AutoPtrRegistry::GetProcessRegistry().GetCount();
      ::Tovi::DocumentModel::WrapTextDocument wrap(nullptr, &base);
      wrap.SetTextFormat(::Tovi::Media::TextFormat(::Tovi::Media::FontFamily(), 0, 144, 1.0f, 0));
      wrap.SetLayoutWidth(120.0f);
      wrap.InsertText(Yorb::Misc::Utf8String(c.text.c_str()), 0);
      built[way].push_back(LinesOf(wrap));
      // The host font leaves its records' attributes unlisted for the
      // document to take over: every line's attribute is listed once, by
      // its line, and none stays listed without one.
      std::size_t held = 0;
      for (const Line& line : built[way].back()) held += line.hasAttribute ? 1u : 0u;
      EXPECT_EQ(::Tovi::AutoPtrRegistry::GetProcessRegistry().GetCount() - listedBefore, held) << c.what;
    }
  }
  const std::vector<TextCase> texts = Texts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(built[0][i], built[1][i]) << texts[i].what;
  }
  EXPECT_GT(built[1][6].size(), 1u) << "the codes case holds lines";
}

TEST_F(ClosingLineTest, LogViewsAreTheSameBuiltEitherWay) {
  struct EntryCase {
    const char* name;
    std::string text;
  };
  const std::vector<EntryCase> entries = {
      {"", ""},
      {"Ann", "hello"},
      {"Bob", "a chat line long enough to wrap in the log at least once or twice over"},
      {"", "a trailing line end\n"},
      {"Cy", "codes " + Wait(500) + " and " + Key() + " end"},
      {"Dee", "\n"},
  };
  GeneralPathFont general(*font_);
  std::vector<Line> built[2];
  for (int way = 0; way < 2; ++way) {
    OneFontHost host(way == 0 ? static_cast<::Tovi::Media::FontInterface&>(general) : *font_);
    LogDocument::ResetAcknowledgedSignals();
    ::Application::Main::ToviInterface::Test::FakeLog log;
    for (const EntryCase& entry : entries) log.Add(0, entry.name, entry.text);
    ::Application::Main::ToviInterface::Test::LogView view(200.0f);
    view.document->SetIndents(50.0f, 25.0f);
    view.document->AttachLogModule(&log);
    view.document->Update(0, 100);
    built[way] = LinesOf(*view.wrap);
  }
  EXPECT_EQ(built[0], built[1]);
  EXPECT_GT(built[1].size(), entries.size()) << "an entry wrapped";
  for (const Line& line : built[1]) EXPECT_TRUE(line.logAttribute) << line.text;
}

// With the program's font ready the log takes its character counts from the
// font's layout and counts none itself; a font of another kind (the same
// font handed on) takes the log's own count. Both give every source line the
// UTF-8 count of its formatted text, multi-byte characters at the edges of
// the eight-byte steps included.
TEST_F(ClosingLineTest, LogLineLengthsAreTheSameCountedByTheFontOrByTheLog) {
  const std::vector<std::string> texts = {
      "",
      "a",
      "abcdefgh",
      "\xC3\xA9",
      "abcdef\xC3\xA9 and a line long enough to wrap in the log once or twice over",
      "\xE2\x82\xAC"
      "bcdefgh\xF0\x9F\x99\x82"
      "ij",
      std::string(40, 'x') + "\xC3\xA9" + std::string(9, 'y'),
  };
  GeneralPathFont general(*font_);
  std::vector<Line> built[2];
  std::vector<std::int32_t> lengths[2];
  for (int way = 0; way < 2; ++way) {
    OneFontHost host(way == 0 ? static_cast<::Tovi::Media::FontInterface&>(general) : *font_);
    ::Application::Main::ToviInterface::Test::FakeLog log;
    for (const std::string& text : texts) log.Add(0, "", text);
    ::Application::Main::ToviInterface::Test::LogView view(200.0f);
    view.document->AttachLogModule(&log);
    view.document->Update(0, 100);
    built[way] = LinesOf(*view.wrap);
    for (std::uint32_t line = 0; line < view.document->GetLineCount(); ++line) {
      lengths[way].push_back(view.document->GetLineLength(line));
    }
  }
  EXPECT_EQ(built[0], built[1]);
  ASSERT_EQ(lengths[1].size(), texts.size());
  EXPECT_EQ(lengths[0], lengths[1]);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::int32_t expected = 1;  // the line break
    for (const char c : texts[i]) {
      if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++expected;
    }
    EXPECT_EQ(lengths[1][i], expected) << i;
  }
}

}  // namespace Application::Main::ToviInterface::closing_line_test
