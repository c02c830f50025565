// Source text in the macro language -> encoded by the text module's encoder
// -> expanded by the text module (nouns, numbers) -> laid out by a font
// written from DejaVu Sans, in the four languages. The line breaks are
// checked against a greedy word wrap over FreeType's own advances.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Text/Localize/TableSheets.h"
#include "Component/source/Text/TextModule.h"

namespace Component::Font {
namespace {

using Text::Localize::Testing::FillNounSheets;
using Text::Localize::Testing::TableSheets;
using Yorb::Misc::Utf8String;

constexpr int kSize = 24;
constexpr int kWidth = 300;

std::map<char32_t, int> FreeTypeAdvances(const std::u32string& text) {
  FT_Library library;
  FT_Face face;
  FT_Init_FreeType(&library);
  FT_New_Face(library, Testing::kDejaVuSans, 0, &face);
  FT_Set_Pixel_Sizes(face, 0, kSize);
  std::map<char32_t, int> advances;
  for (char32_t c : text) {
    FT_Load_Char(face, c, FT_LOAD_DEFAULT);
    advances[c] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return advances;
}

// Greedy wrap: as many whole words per line as fit in the width.
std::vector<std::u32string> ReferenceLines(const std::u32string& text, int width) {
  const std::map<char32_t, int> advance = FreeTypeAdvances(text + U" ");
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (c == U' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  words.push_back(word);
  auto widthOf = [&](const std::u32string& s) {
    int w = 0;
    for (char32_t c : s) w += advance.at(c);
    return w;
  };
  std::vector<std::u32string> lines;
  std::u32string line;
  for (const std::u32string& w : words) {
    const std::u32string candidate = line.empty() ? w : line + U" " + w;
    if (!line.empty() && widthOf(candidate) > width) {
      lines.push_back(line);
      line = w;
    } else {
      line = candidate;
    }
  }
  lines.push_back(line);
  return lines;
}

struct LanguageCase {
  int language;
  const char* source;
  const char32_t* firstParagraph;   // after nouns and numbers are expanded
  const char32_t* secondParagraph;  // drawn in red
};

const LanguageCase kLatinCases[] = {
    {1,
     "You got <ennoun(item,1,2,1,1)> and <ennoun(item,2,1,3,1)> for <num(lnum1)> gil, a real bargain at "
     "this shop.<br><color(0xFFFF0000)>Sale ends soon",
     U"You got an apple and the 3 swords for 12 gil, a real bargain at this shop.", U"Sale ends soon"},
    {2,
     "Du erhältst <denoun(item,1,2,1,1,1)> und den Griff <denoun(item,2,1,1,2,1)> für <num(lnum1)> Gil "
     "in diesem Laden.<br><color(0xFFFF0000)>Angebot endet bald",
     U"Du erhältst ein Apfel und den Griff des Schwertes für 12 Gil in diesem Laden.", U"Angebot endet bald"},
    {3,
     "Vous obtenez <frnoun(item,1,2,1,1)> et <frnoun(item,2,1,3,1)> pour <num(lnum1)> gils dans cette "
     "boutique.<br><color(0xFFFF0000)>Soldes bientôt finies",
     U"Vous obtenez une pomme et les 3 épées pour 12 gils dans cette boutique.", U"Soldes bientôt finies"},
};

class TextRoundTripTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    Text::MacroEncoder::SetEcho(false);
    const FontTool::BuiltFont& built = Testing::DejaVu(kSize, 1);
    ASSERT_FALSE(built.file.empty());
    for (const auto& g : built.glyphs) written_[g.code] = g;
    data_ = Testing::LoadedData(built.file, &maker_);
    font_ = std::make_unique<BitmapFont>(data_, kSize);
    font_->SetGlyphSink(&quads_);
  }
  // The font gives back its reference; the data itself belongs to the test.
  void TearDown() override {
    font_.reset();
    delete data_;
  }

  // Source -> encoded -> expanded display text (style macros left in).
  std::string Prepared(const LanguageCase& c) {
    FillNounSheets(sheets_, c.language);
    Text::TextModule module(&sheets_);
    const Utf8String encoded = module.Encode(Utf8String(c.source));
    Text::TextParameterList locals;
    locals.AppendNumber(12);
    Utf8String expanded;
    EXPECT_TRUE(module.DecodeText(encoded, locals, expanded));
    return expanded.ToStdString();
  }

  TableSheets sheets_;
  Testing::FakeTextureMaker maker_;
  Testing::QuadRecorder quads_;
  FontData* data_ = nullptr;
  std::unique_ptr<BitmapFont> font_;
  std::map<char32_t, FontTool::WrittenGlyph> written_;
};

TEST_P(TextRoundTripTest, WrappedLinesColoursAndNounsReachTheGlyphQuads) {
  const LanguageCase& c = GetParam();
  font_->SetHyphenation(true);  // the word rule of the non-Japanese languages
  const std::string text = Prepared(c);
  std::vector<std::u32string> lines = ReferenceLines(c.firstParagraph, kWidth);
  ASSERT_GE(lines.size(), 2u) << "the text must wrap";
  lines.push_back(c.secondParagraph);

  // Mode 2: draw.
  float colours[8] = {1, 1, 1, 1, 0, 0, 0, 1};
  TextLayoutRequest draw;
  draw.colours = colours;
  draw.width = kWidth;
  draw.originX = 40.0f;
  draw.originY = 100.0f;
  EXPECT_EQ(font_->LayoutDraw(text.c_str(), draw), static_cast<int>(text.size()));
  std::size_t q = 0;
  const int lineHeight = font_->GetLineHeight();
  for (std::size_t line = 0; line < lines.size(); ++line) {
    bool first = true;
    for (char32_t ch : lines[line]) {
      if (ch == U' ') continue;
      ASSERT_LT(q, quads_.quads.size());
      const GlyphQuad& quad = quads_.quads[q++];
      const FontTool::WrittenGlyph& g = written_.at(ch);
      EXPECT_FLOAT_EQ(quad.source.x, static_cast<float>(g.texelX)) << "line " << line;
      EXPECT_FLOAT_EQ(quad.source.y, static_cast<float>(g.texelY));
      EXPECT_FLOAT_EQ(quad.dest.y, 100.0f + static_cast<float>(lineHeight * static_cast<int>(line) + g.y));
      if (first) {
        EXPECT_FLOAT_EQ(quad.dest.x, 40.0f + static_cast<float>(g.x));
      }
      first = false;
      const bool red = line + 1 == lines.size();
      EXPECT_EQ(quad.colour.g, red ? 0.0f : 1.0f);
      EXPECT_EQ(quad.colour.r, 1.0f);
    }
  }
  EXPECT_EQ(q, quads_.quads.size());

  // Mode 1: measure with the same width.
  TextLayoutRequest measure;
  measure.width = kWidth;
  EXPECT_EQ(font_->LayoutMeasure(text.c_str(), measure), static_cast<int>(text.size()));
  EXPECT_EQ(measure.height, lineHeight * static_cast<int>(lines.size()));
  EXPECT_LE(measure.width, kWidth);

  // Mode 0: markup of the whole text, one line per paragraph.
  TextLayoutRequest markupRequest;
  Utf8String markup;
  EXPECT_GE(font_->LayoutMarkup(text.c_str(), markupRequest, &markup), 0);
  const std::string expected = "<font color=\"#FFFFFF\">" +
                               Utf8String(std::u32string(c.firstParagraph)).ToStdString() +
                               "<br></font><font color=\"#FF0000\">" +
                               Utf8String(std::u32string(c.secondParagraph)).ToStdString() + "</font>";
  EXPECT_EQ(markup.ToStdString(), expected);
  EXPECT_EQ(markupRequest.height, 2 * lineHeight);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextRoundTripTest, ::testing::ValuesIn(kLatinCases),
                         [](const auto& info) {
                           return std::string(info.param.language == 1   ? "English"
                                              : info.param.language == 2 ? "German"
                                                                         : "French");
                         });

// Japanese: DejaVu has no kana, so the round trip runs on a font whose every
// glyph is 10 pixels wide; the line-break rule keeps "。" off a line start.
class TenPixelFont : public Font {
 public:
  bool IsReady(bool) override { return true; }
  std::int32_t GetLineHeight() override { return 20; }
  std::int32_t GetAscent() override { return 16; }
  std::int32_t GetHalfWidthReference() override { return 10; }
  std::int32_t GetFullWidthReference() override { return 10; }
  std::int32_t GetGlyphAdvance(std::uint32_t, std::int32_t, float, float) override { return 10; }
  std::int32_t GetEdgeExtra(std::int32_t, float, float) override { return 0; }
  std::int32_t GetEdgeExtraAt(float) override { return 0; }
  std::int32_t Draw(float x, float y, const Utf8String& text, const float*, std::int32_t flags, float a,
                    float b, std::int32_t) override {
    lines[static_cast<std::size_t>(y / 20.0f)] += text.ToStdString();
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
  std::map<std::size_t, std::string> lines;
};

TEST(JapaneseRoundTripTest, CounterNounAndLineBreakRule) {
  Text::MacroEncoder::SetEcho(false);
  TableSheets sheets;
  FillNounSheets(sheets, 0);
  Text::TextModule module(&sheets);
  const Utf8String encoded = module.Encode(Utf8String("<janoun(item,1,1,lnum1,1)>を手に入れた。"));
  Text::TextParameterList locals;
  locals.AppendNumber(3);
  Utf8String expanded;
  ASSERT_TRUE(module.DecodeText(encoded, locals, expanded));
  EXPECT_EQ(expanded, "3個の剣を手に入れた。");
  TenPixelFont font;
  TextLayoutRequest r;
  r.width = 100;
  EXPECT_EQ(font.LayoutDraw(expanded.GetBuffer(), r), static_cast<int>(expanded.GetByteLength()));
  ASSERT_EQ(font.lines.size(), 2u);
  EXPECT_EQ(font.lines[0], "3個の剣を手に入れ");
  EXPECT_EQ(font.lines[1], "た。");
}

}  // namespace
}  // namespace Component::Font
