#include "Component/source/Font/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Component/source/Font/FontData.h"
#include "Component/source/Text/MacroEncoder.h"

namespace Component::Font {
namespace {

using Yorb::Misc::Utf8String;

// A font whose every glyph is 10 pixels wide (spaces too), lines 20 high;
// it records the runs it is asked to draw.
class TenPixelFont : public Font {
 public:
  struct DrawnRun {
    float x, y;
    std::string text;
    float colour[4];
    std::int32_t flags;
    float size;
  };

  bool IsReady(bool) override { return true; }
  std::int32_t GetLineHeight() override { return 20; }
  std::int32_t GetAscent() override { return 16; }
  std::int32_t GetHalfWidthReference() override { return 10; }
  std::int32_t GetFullWidthReference() override { return 10; }
  std::int32_t GetGlyphAdvance(std::uint32_t, std::int32_t, float a, float b) override {
    return static_cast<std::int32_t>(10.0f * a * b);
  }
  std::int32_t GetEdgeExtra(std::int32_t, float, float) override { return 0; }
  std::int32_t GetEdgeExtraAt(float) override { return 0; }
  std::int32_t Draw(float x, float y, const Utf8String& text, const float* colour, std::int32_t flags,
                    float a, float b, std::int32_t) override {
    runs.push_back({x, y, text.ToStdString(), {colour[0], colour[1], colour[2], colour[3]}, flags, a});
    return static_cast<std::int32_t>(x) + MeasureString(text, flags, a, b);
  }
  std::int32_t Draw(float, float, const char32_t*, const float*, std::int32_t, float, float,
                    std::int32_t) override {
    return -1;
  }
  std::int32_t Draw3D(const float*, const Utf8String&, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return -1;
  }
  std::int32_t Draw3D(const float*, const char32_t*, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return -1;
  }

  std::vector<DrawnRun> runs;
};

class IconTable : public IconSource {
 public:
  const Draw::TextureObject* AcquireIcon(std::int32_t id) override {
    ++acquired;
    return id == 7 ? reinterpret_cast<const Draw::TextureObject*>(&texture_) : nullptr;
  }
  void ReleaseIcon(std::int32_t) override { ++released; }
  int acquired = 0;
  int released = 0;

 private:
  char texture_ = 0;
};

class FontLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Text::MacroEncoder::SetEcho(false); }
  void TearDown() override { font_.SetTextureManager(nullptr); }

  std::string Encoded(const char* source) {
    Utf8String out;
    EXPECT_GE(encoder_.Encode(out, source), 0) << source;
    return out.ToStdString();
  }
  std::vector<std::string> DrawnLines(const char* source, int width, TextLayoutRequest* request = nullptr) {
    TextLayoutRequest local;
    TextLayoutRequest& r = request != nullptr ? *request : local;
    r.width = width;
    font_.runs.clear();
    const std::string text = Encoded(source);
    lastResult_ = font_.LayoutDraw(text.c_str(), r);
    std::vector<std::string> lines;
    for (const auto& run : font_.runs) {
      const std::size_t line = static_cast<std::size_t>(run.y / 20.0f);
      if (lines.size() <= line) lines.resize(line + 1);
      lines[line] += run.text;
    }
    return lines;
  }

  Text::MacroEncoder encoder_;
  TenPixelFont font_;
  int lastResult_ = 0;
};

TEST_F(FontLayoutTest, ExactWidthIsNotWrapped) {
  TextLayoutRequest r;
  r.width = 50;
  const std::string text = Encoded("abcde");
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), 5);
  EXPECT_EQ(r.width, 50);
  EXPECT_EQ(r.height, 20);
  EXPECT_EQ(r.characters, 5);
}

TEST_F(FontLayoutTest, WordModeBreaksAfterTheLastSpace) {
  font_.SetHyphenation(true);
  EXPECT_EQ(DrawnLines("one two three", 75), (std::vector<std::string>{"one two ", "three"}));
  // A word longer than the line breaks where it stops fitting.
  EXPECT_EQ(DrawnLines("abcdefghij", 45), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

// Each tab adds the next multiple of 64 above the width so far, so the width
// doubles per tab; past the 32-bit range it stays at the range's end, and a
// line of the whole range holds the tabs that fit it.
TEST_F(FontLayoutTest, TabsDoubleTheMeasuredWidthUpToTheRangeEnd) {
  constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
  std::u32string tabs;
  std::int64_t reference = 0;
  int fitting = 0;
  for (int n = 1; n <= 40; ++n) {
    tabs.push_back(U'\t');
    reference += (reference / Font::kTabStop + 1) * Font::kTabStop;
    if (reference <= kIntMax) fitting = n;
    EXPECT_EQ(font_.MeasureAllCodes(tabs.c_str(), 0, 1.0f, 1.0f), std::min(reference, kIntMax))
        << n << " tabs";
  }
  EXPECT_EQ(fitting, 25);
  EXPECT_EQ(font_.FitCodes(tabs.c_str(), 0, static_cast<std::int32_t>(kIntMax), 0, 1.0f, 1.0f, false),
            fitting);
  EXPECT_EQ(font_.MeasureString(Utf8String(std::string(40, '\t').c_str()), 0, 1.0f, 1.0f), kIntMax);
}

// Line positions and the sum of waits come from the text and the request:
// they stop at the end of the 32-bit range.
TEST_F(FontLayoutTest, LinePositionsAndWaitSumsStopAtTheRangeEnd) {
  constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  TextLayoutRequest lines;
  lines.width = 1000;
  lines.extraLineSpacing = kIntMax;
  EXPECT_EQ(font_.LayoutMeasure("a\nb\nc", lines), 5);
  EXPECT_EQ(lines.height, kIntMax);
  TextLayoutRequest waits;
  const std::string waited = Encoded("<wait(2147483647)><wait(2147483647)>a");
  EXPECT_GT(font_.LayoutMarkup(waited.c_str(), waits, nullptr), 0);
  EXPECT_EQ(waits.wait, kIntMax);
}

TEST_F(FontLayoutTest, JapaneseRulesKeepPunctuationOffTheLineStart) {
  // Without word mode: "、" may not begin a line, "「" may not end one.
  const char32_t comma[] = U"あいう、え";
  EXPECT_EQ(font_.FitCodes(comma, 0, 30, 0, 1.0f, 1.0f, false), 2);
  const char32_t bracket[] = U"あい「う";
  EXPECT_EQ(font_.FitCodes(bracket, 0, 30, 0, 1.0f, 1.0f, false), 2);
  const char32_t plain[] = U"あいうえ";
  EXPECT_EQ(font_.FitCodes(plain, 0, 30, 0, 1.0f, 1.0f, false), 3);
  EXPECT_EQ(DrawnLines("あいう、え", 30), (std::vector<std::string>{"あい", "う、え"}));
}

TEST_F(FontLayoutTest, WaitBudgetStopsTheDraw) {
  TextLayoutRequest r;
  r.wait = 20;
  EXPECT_EQ(DrawnLines("ab<wait(30)>cd", 200, &r), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(lastResult_, kStopWait);
  TextLayoutRequest more;
  more.wait = 40;
  EXPECT_EQ(DrawnLines("ab<wait(30)>cd", 200, &more), (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(more.wait, 10);
}

TEST_F(FontLayoutTest, PageBreaksUseTheKeyCount) {
  TextLayoutRequest r;
  r.keys = 1;
  EXPECT_EQ(DrawnLines("a<key>b<wait(0)>c", 200, &r), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lastResult_, kStopKeys);
  TextLayoutRequest counted;
  const std::string text = Encoded("a<key>b<wait(0)>c<wait(15)>");
  EXPECT_GT(font_.LayoutMarkup(text.c_str(), counted, nullptr), 0);
  EXPECT_EQ(counted.keys, 2);
  EXPECT_EQ(counted.wait, 15);
}

TEST_F(FontLayoutTest, CarriageReturnAndLineFeedAreOneBreak) {
  TextLayoutRequest r;
  r.width = 100;
  const std::string text = "ab\r\ncd";
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), 6);
  EXPECT_EQ(r.characters, 5);
  EXPECT_EQ(r.height, 40);
}

TEST_F(FontLayoutTest, HeightLimitStopsMeasuring) {
  TextLayoutRequest r;
  r.width = 30;
  r.height = 40;
  const std::string text = Encoded("abcdefghijkl");
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), 6);
  EXPECT_EQ(r.height, 40);
  EXPECT_EQ(r.characters, 6);
  // The broken line's width reaches the output once the rest hit the limit.
  EXPECT_EQ(r.width, 30);
}

TEST_F(FontLayoutTest, ColoursSizeAndStyleReachTheDrawnRuns) {
  float colours[8] = {1, 1, 1, 1, 0, 0, 0, 1};
  TextLayoutRequest r;
  r.colours = colours;
  DrawnLines("a<color(0xFF00FF00)><bold(1)><scale(150)>b<color(0x0000FF00)>c", 500, &r);
  ASSERT_EQ(font_.runs.size(), 3u);
  EXPECT_EQ(font_.runs[1].colour[1], 1.0f);
  EXPECT_EQ(font_.runs[1].colour[0], 0.0f);
  EXPECT_EQ(font_.runs[1].colour[3], 1.0f);
  EXPECT_EQ(font_.runs[1].flags, kStyleBold);
  EXPECT_FLOAT_EQ(font_.runs[1].size, 1.5f);
  EXPECT_EQ(font_.runs[2].colour[3], 0.0f);  // no alpha bits: invisible
  EXPECT_EQ(r.flags, kStyleBold);
  EXPECT_FLOAT_EQ(r.sizeScale, 1.5f);
  EXPECT_EQ(colours[1], 1.0f);
  EXPECT_EQ(colours[3], 0.0f);
}

TEST_F(FontLayoutTest, EdgeColourIsKeptWithTheFont) {
  // Measuring on any thread touches no drawing state: the colour stays with
  // the font until a glyph is drawn.
  TextLayoutRequest r;
  r.width = 500;
  const std::string text = Encoded("a<edgecolor(0xFF336699)>b");
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), static_cast<int>(text.size()));
  EXPECT_FLOAT_EQ(font_.GetEdgeColor()[0], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(font_.GetEdgeColor()[2], 0x99 / 255.0f);
}

TEST_F(FontLayoutTest, MarkupOfSizeColourAndStyle) {
  struct Case {
    const char* source;
    const char* markup;
  };
  const Case cases[] = {
      {"a<scale(80)><color(0xFFFF0000)>b",
       "<font color=\"#FFFFFF\">a</font><font size=\"-2\" color=\"#FF0000\">b</font>"},
      {"<scale(150)>x", "<font color=\"#FFFFFF\"></font><font size=\"+5\" color=\"#FFFFFF\">x</font>"},
      {"<scale(120)>x", "<font color=\"#FFFFFF\"></font><font size=\"+1\" color=\"#FFFFFF\">x</font>"},
      {"<bold(1)>a<italic(1)>b<bold(0)><br>c<edge(1,0)>d",
       // Only style bits turned off are closed; the end closes the font tag.
       "<font color=\"#FFFFFF\"><b>a<i>b<br></b>cd</font>"},
  };
  for (const Case& c : cases) {
    TextLayoutRequest r;
    Utf8String markup;
    const std::string text = Encoded(c.source);
    EXPECT_GE(font_.LayoutMarkup(text.c_str(), r, &markup), 0);
    EXPECT_EQ(markup.ToStdString(), c.markup) << c.source;
  }
}

TEST_F(FontLayoutTest, IconsNeedTheTextureManagerWhenDrawn) {
  IconTable icons;
  font_.SetTextureManager(&icons);
  TextLayoutRequest r;
  r.width = 500;
  const std::string ok = Encoded("a<icon(7)>b");
  EXPECT_EQ(font_.LayoutDraw(ok.c_str(), r), static_cast<int>(ok.size()));
  EXPECT_EQ(icons.released, 1);
  ASSERT_EQ(font_.runs.size(), 2u);
  EXPECT_FLOAT_EQ(font_.runs[1].x, 10.0f + 20.0f);  // after the 20-pixel icon
  const std::string missing = Encoded("a<icon(8)>b");
  EXPECT_EQ(font_.LayoutDraw(missing.c_str(), r), kStopIcon);
}

TEST_F(FontLayoutTest, ShadowAndOtherUnboundMacrosTakeNoEffect) {
  // The text module passes "shadow" through; no font handles it.
  TextLayoutRequest r;
  r.width = 500;
  const std::string text = Encoded("a<shadow(1,2)>b");
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), static_cast<int>(text.size()));
  EXPECT_EQ(r.width, 20);
  EXPECT_EQ(DrawnLines("a<shadow(1,2)>b<fixed(1,2)>c", 500), (std::vector<std::string>{"abc"}));
}

TEST_F(FontLayoutTest, MalformedMacroEndsTheWalk) {
  TextLayoutRequest r;
  r.width = 500;
  const std::string text = std::string("ab") + "\x02\x13\x09\x05" + "cd";
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), 2);
}

TEST_F(FontLayoutTest, SoftHyphenBreaksBeforeAWordThatWouldOverflow) {
  font_.SetHyphenation(true);
  EXPECT_EQ(DrawnLines("abc<->defg", 60), (std::vector<std::string>{"abc-", "defg"}));
  EXPECT_EQ(DrawnLines("abc<->de", 60), (std::vector<std::string>{"abcde"}));
}

TEST_F(FontLayoutTest, CharacterLimitCutsTheRun) {
  TextLayoutRequest r;
  r.width = 500;
  r.characters = 3;
  const std::string text = Encoded("abcdef");
  EXPECT_EQ(font_.LayoutMeasure(text.c_str(), r), 3);
  EXPECT_EQ(r.characters, 3);
  EXPECT_EQ(r.width, 30);
}

TEST_F(FontLayoutTest, MeasuredTabIsWiderThanTheDrawnOne) {
  const char32_t text[] = U"a\tb";
  EXPECT_EQ(font_.MeasureCodes(text, 3, 0, 1.0f, 1.0f), 10 + 64 + 10);
}

}  // namespace
}  // namespace Component::Font
