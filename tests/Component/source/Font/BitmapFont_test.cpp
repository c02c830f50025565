#include "Component/source/Font/BitmapFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Font/FontTestSupport.h"
#include "src/Dw/Display/DefaultShader.h"

namespace Component::Font {
namespace {

using Testing::DejaVu;
using Testing::FakeTextureMaker;
using Testing::QuadRecorder;
using Yorb::Misc::Utf8String;

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// FreeType's own metrics of a character at a pixel size, as the reference.
struct Metrics {
  int left, top, width, height, advance;
};

class FreeTypeReference {
 public:
  explicit FreeTypeReference(int pixelSize) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, Testing::kDejaVuSans, 0, &face_);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    ascent_ = static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
    lineHeight_ = static_cast<int>((face_->size->metrics.height + 32) >> 6);
  }
  ~FreeTypeReference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Metrics Of(char32_t c) const {
    FT_Load_Char(face_, c, FT_LOAD_RENDER);
    const FT_GlyphSlot s = face_->glyph;
    return Metrics{s->bitmap_left, s->bitmap_top, static_cast<int>(s->bitmap.width),
                   static_cast<int>(s->bitmap.rows), static_cast<int>((s->advance.x + 32) >> 6)};
  }
  int Ascent() const { return ascent_; }
  int LineHeight() const { return lineHeight_; }
  bool HasKerning() const { return FT_HAS_KERNING(face_); }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascent_ = 0;
  int lineHeight_ = 0;
};

class BitmapFontTest : public ::testing::Test {
 protected:
  static constexpr int kDesign = 24;
  static constexpr int kEdge = 1;

  void SetUp() override {
    const FontTool::BuiltFont& built = DejaVu(kDesign, kEdge);
    ASSERT_FALSE(built.file.empty());
    data_ = Testing::LoadedData(built.file, &maker_);
    ASSERT_EQ(data_->GetState(), FontData::kReady);
  }
  void TearDown() override { data_->RemoveReference(), delete data_; }

  std::unique_ptr<BitmapFont> FontOfSize(int size) {
    data_->AddReference();
    auto font = std::make_unique<BitmapFont>(data_, size);
    font->SetGlyphSink(&quads_);
    return font;
  }

  FakeTextureMaker maker_;
  QuadRecorder quads_;
  FontData* data_ = nullptr;
};

TEST_F(BitmapFontTest, QuadsFollowFreeTypeMetricsAtTheDesignSize) {
  FreeTypeReference ref(kDesign);
  auto font = FontOfSize(kDesign);
  const std::u32string text = U"Hay, Völker!";
  const int end = font->Draw(100.0f, 50.0f, Utf8String(text), kWhite, 0, 1.0f, 1.0f, 0);
  int pen = 100;
  std::size_t q = 0;
  for (char32_t c : text) {
    const Metrics m = ref.Of(c);
    if (c != U' ') {
      ASSERT_LT(q, quads_.quads.size());
      const GlyphQuad& quad = quads_.quads[q++];
      // The stored image has a one-pixel outline margin on every side.
      EXPECT_FLOAT_EQ(quad.dest.x, static_cast<float>(pen + m.left - kEdge)) << static_cast<unsigned>(c);
      EXPECT_FLOAT_EQ(quad.dest.y, static_cast<float>(50 + ref.Ascent() - m.top - kEdge));
      EXPECT_FLOAT_EQ(quad.dest.width, static_cast<float>(m.width + 2 * kEdge));
      EXPECT_FLOAT_EQ(quad.dest.height, static_cast<float>(m.height + 2 * kEdge));
      EXPECT_EQ(maker_.IndexOf(quad.texture), 0);
      EXPECT_EQ(maker_.IndexOf(quad.edgeTexture), 1);
    }
    pen += m.advance;  // no kerning in the format: plain advances add up
  }
  EXPECT_EQ(q, quads_.quads.size());
  EXPECT_EQ(end, pen);
  EXPECT_EQ(font->MeasureString(Utf8String(text), 0, 1.0f, 1.0f), pen - 100);
  EXPECT_EQ(font->GetAscent(), ref.Ascent());
  EXPECT_EQ(font->GetLineHeight(), ref.LineHeight());
}

TEST_F(BitmapFontTest, DoubleSizeDoublesOffsetsAndAdvances) {
  FreeTypeReference ref(kDesign);
  auto font = FontOfSize(2 * kDesign);
  font->Draw(0.0f, 0.0f, Utf8String("Wo"), kWhite, 0, 1.0f, 1.0f, 0);
  ASSERT_EQ(quads_.quads.size(), 2u);
  const Metrics w = ref.Of(U'W');
  const Metrics o = ref.Of(U'o');
  EXPECT_FLOAT_EQ(quads_.quads[0].dest.x, 2.0f * static_cast<float>(w.left - kEdge));
  EXPECT_FLOAT_EQ(quads_.quads[0].dest.width, 2.0f * static_cast<float>(w.width + 2 * kEdge));
  EXPECT_FLOAT_EQ(quads_.quads[1].dest.x,
                  static_cast<float>(2 * w.advance) + 2.0f * static_cast<float>(o.left - kEdge));
  // Sources stay in texels of the design size.
  EXPECT_FLOAT_EQ(quads_.quads[0].source.width, static_cast<float>(w.width + 2 * kEdge));
  EXPECT_EQ(font->GetGlyphAdvance('W', 0, 1.0f, 1.0f), 2 * w.advance);
}

TEST_F(BitmapFontTest, SourceRectanglesAndChannelsMatchTheWrittenAtlas) {
  const FontTool::BuiltFont& built = DejaVu(kDesign, kEdge);
  auto font = FontOfSize(kDesign);
  font->Draw(0.0f, 0.0f, Utf8String("Qé€"), kWhite, 0, 1.0f, 1.0f, 0);
  ASSERT_EQ(quads_.quads.size(), 3u);
  const char32_t codes[] = {U'Q', U'é', U'€'};
  for (int i = 0; i < 3; ++i) {
    const FontTool::WrittenGlyph* written = nullptr;
    for (const auto& g : built.glyphs) {
      if (g.code == codes[i]) written = &g;
    }
    ASSERT_NE(written, nullptr);
    EXPECT_FLOAT_EQ(quads_.quads[i].source.x, static_cast<float>(written->texelX));
    EXPECT_FLOAT_EQ(quads_.quads[i].source.y, static_cast<float>(written->texelY));
    const Draw::Colour mask = BitmapFont::ChannelMask(static_cast<std::uint8_t>(written->channel));
    EXPECT_EQ(quads_.quads[i].channelMask.r, mask.r);
    EXPECT_EQ(quads_.quads[i].channelMask.b, mask.b);
    // Some coverage of the glyph lies in its channel of the atlas.
    const auto& atlas = built.atlases[static_cast<std::size_t>(written->texture)];
    int sum = 0;
    for (int y = 0; y < written->height; ++y) {
      for (int x = 0; x < written->width; ++x) {
        sum += atlas[((static_cast<std::size_t>(written->texelY + y)) * 256 + written->texelX + x) * 4 +
                     static_cast<std::size_t>(written->channel)];
      }
    }
    EXPECT_GT(sum, 0);
  }
}

TEST_F(BitmapFontTest, ChannelMasks) {
  const Draw::Colour m0 = BitmapFont::ChannelMask(0), m3 = BitmapFont::ChannelMask(3);
  EXPECT_EQ((std::vector<float>{m0.r, m0.g, m0.b, m0.a}), (std::vector<float>{0, 0, 1, 0}));
  EXPECT_EQ((std::vector<float>{m3.r, m3.g, m3.b, m3.a}), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(BitmapFontTest, TabsAndAlignment) {
  auto font = FontOfSize(kDesign);
  const int a = font->GetGlyphAdvance('a', 0, 1.0f, 1.0f);
  // A tab at pen 64 goes to 128; at 63 to 64.
  quads_.quads.clear();
  font->Draw(64.0f, 0.0f, Utf8String("\ta"), kWhite, 0, 1.0f, 1.0f, 0);
  EXPECT_EQ(font->Draw(64.0f, 0.0f, Utf8String("\t"), kWhite, 0, 1.0f, 1.0f, 0), 128);
  EXPECT_EQ(font->Draw(63.0f, 0.0f, Utf8String("\t"), kWhite, 0, 1.0f, 1.0f, 0), 64);
  // Measuring a tab adds the next multiple of 64 above the width so far.
  EXPECT_EQ(font->MeasureString(Utf8String("a\t"), 0, 1.0f, 1.0f), a + 64);
  const int width = font->MeasureString(Utf8String("abc"), 0, 1.0f, 1.0f);
  EXPECT_EQ(font->Draw(200.0f, 0.0f, Utf8String("abc"), kWhite, 0, 1.0f, 1.0f, 2), 200);
  EXPECT_EQ(font->Draw(200.0f, 0.0f, Utf8String("abc"), kWhite, 0, 1.0f, 1.0f, 1), 200 - width / 2 + width);
}

TEST_F(BitmapFontTest, FixedPitchIgnoresTheRecords) {
  auto font = FontOfSize(kDesign);
  EXPECT_EQ(font->GetGlyphAdvance('i', kStyleFixedPitch, 1.0f, 1.0f), kDesign * 3 / 5);
  EXPECT_EQ(font->GetGlyphAdvance('W', kStyleFixedPitch, 1.0f, 1.0f), kDesign * 3 / 5);
  EXPECT_EQ(font->GetGlyphAdvance(0x2026, kStyleFixedPitch, 1.0f, 1.0f), kDesign);
}

TEST_F(BitmapFontTest, EdgeStyleAddsTheExtraAdvanceAndUsesTheEdgeTexture) {
  auto font = FontOfSize(kDesign);
  const int plain = font->GetGlyphAdvance('o', 0, 1.0f, 1.0f);
  EXPECT_EQ(font->GetGlyphAdvance('o', kStyleEdge, 1.0f, 1.0f), plain + 2 * kEdge);
  const float orange[3] = {1.0f, 0.5f, 0.0f};
  font->SetEdgeColor(orange);
  font->Draw(0.0f, 0.0f, Utf8String("o"), kWhite, kStyleEdge, 1.0f, 1.0f, 0);
  ASSERT_EQ(quads_.quads.size(), 1u);
  EXPECT_EQ(quads_.quads[0].edgeColour[1], 0.5f);
  EXPECT_EQ(maker_.IndexOf(quads_.quads[0].edgeTexture), 1);
  // From version 4 the edge extra is 0.
  EXPECT_EQ(font->GetEdgeExtra(kStyleEdge, 1.0f, 1.0f), 0);
}

TEST_F(BitmapFontTest, ItalicShearsByTheQuadHeight) {
  auto font = FontOfSize(kDesign);
  font->Draw(0.0f, 0.0f, Utf8String("l"), kWhite, kStyleItalic, 1.0f, 1.0f, 0);
  ASSERT_EQ(quads_.quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads_.quads[0].shear, quads_.quads[0].dest.height * 0.08f);
}

TEST_F(BitmapFontTest, MissingGlyphsAreSkippedWithoutAdvancing) {
  auto font = FontOfSize(kDesign);
  const int a = font->GetGlyphAdvance('a', 0, 1.0f, 1.0f);
  EXPECT_EQ(font->Draw(0.0f, 0.0f,
                       Utf8String("a\xE3\x81\x82"
                                  "a"),
                       kWhite, 0, 1.0f, 1.0f, 0),
            2 * a);
  EXPECT_EQ(quads_.quads.size(), 2u);
  EXPECT_EQ(font->GetGlyphAdvance(0x3042, 0, 1.0f, 1.0f), 0);
  // DejaVu has no full-width O.
  EXPECT_EQ(font->GetFullWidthReference(), 0);
}

TEST_F(BitmapFontTest, SceneTextFacesTheCameraAlongTheViewsRightVector) {
  namespace GRC = YORB::Ulka::Engine::Dw::RenderInterface::GRC;
  YORB::Ulka::Engine::Math::Matrix view = GRC::GetTransform(GRC::kView);
  YORB::Ulka::Engine::Math::Matrix identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  GRC::SetTransform(GRC::kView, identity);
  auto font = FontOfSize(kDesign);
  const float position[3] = {1.0f, 2.0f, 3.0f};
  const int end = font->Draw3D(position, Utf8String("ab"), kWhite, 0, 1.0f, 1.0f, 0);
  GRC::SetTransform(GRC::kView, view);
  ASSERT_EQ(quads_.quads.size(), 2u);
  const int a = font->GetGlyphAdvance('a', 0, 1.0f, 1.0f);
  EXPECT_EQ(end, a + font->GetGlyphAdvance('b', 0, 1.0f, 1.0f));
  EXPECT_TRUE(quads_.quads[0].inScene);
  EXPECT_FLOAT_EQ(quads_.quads[0].origin[0], 1.0f);
  // One pixel of pen is 0.04 scene units to the right.
  EXPECT_FLOAT_EQ(quads_.quads[1].origin[0], 1.0f + 0.04f * static_cast<float>(a));
  EXPECT_FLOAT_EQ(quads_.quads[1].origin[1], 2.0f);
  EXPECT_FLOAT_EQ(quads_.quads[1].origin[2], 3.0f);
  // Local rectangles run upward from the baseline: negative heights.
  EXPECT_LT(quads_.quads[0].dest.height, 0.0f);
}

// A hand-made version-4 file: the given header values and one glyph, "A",
// with the given advance.
std::vector<std::uint8_t> MetricFile(std::int32_t design, std::int32_t lineHeight, std::int32_t ascent,
                                     std::int32_t lineGap, std::int8_t advance) {
  std::vector<std::uint8_t> f;
  auto u32 = [&f](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& body) {
    f.insert(f.end(), tag, tag + 4);
    u32(static_cast<std::uint32_t>(body.size()));
    f.insert(f.end(), body.begin(), body.end());
  };
  auto value = [&](const char* tag, std::int32_t v) {
    f.insert(f.end(), tag, tag + 4);
    u32(4);
    u32(static_cast<std::uint32_t>(v));
  };
  value("VERS", 4);
  chunk("DDSF", std::vector<std::uint8_t>(16, 7));
  value("xxxx", 1);  // texture set size
  value("xxxx", design);
  value("xxxx", lineHeight);
  value("xxxx", ascent);
  value("xxxx", lineGap);
  std::vector<std::uint8_t> pages(256, 255);
  pages[0] = 0;
  chunk("xxxx", pages);
  std::vector<std::uint8_t> index(512, 255);
  index['A' * 2] = 0;
  index['A' * 2 + 1] = 0;
  chunk("xxxx", index);
  chunk("xxxx", {0, 0, 0, 0, 1, 1, static_cast<std::uint8_t>(advance), 0, 0, 0, 0, 0, 0, 0});
  return f;
}

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// The double-precision value truncated into the 32-bit range.
double Clamped(double reference) {
  return std::fmin(std::fmax(std::trunc(reference), static_cast<double>(kIntMin)),
                   static_cast<double>(kIntMax));
}

// The fonts scale in float: a few float roundings apart from the reference,
// and each of `terms` truncated values may land one off.
void ExpectMetric(const char* what, std::int32_t actual, double reference, int terms = 1) {
  const double expected = Clamped(reference);
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 0x1p-21 + terms) << what;
}

// A font file's metrics times the scale of a large pixel size leave the
// 32-bit range: they stop at its ends, and inside it they follow the
// double-precision products.
TEST(BitmapFontMetricRangeTest, ScaledMetricsFollowTheDoubleProductAndStopAtTheRangeEnds) {
  struct Case {
    const char* name;
    std::int32_t size, design, lineHeight, ascent, lineGap;
    std::int8_t advance;
    std::int32_t flags;
  };
  const Case cases[] = {
      {"ordinary: 32 px over design 24", 32, 24, 28, 22, 2, 13, 0},
      {"line height times 1000 passes the end", 1000, 1, kIntMax, 5, 0, 1, 0},
      {"ascent times 1000 passes the end", 1000, 1, 1, kIntMax, 0, 1, 0},
      {"largest line gap after a scaled line height", 1000, 1, 1, 1, kIntMax, 1, 0},
      {"largest size over design 1, advance 127", kIntMax, 1, 1, 1, 0, 127, 0},
      {"largest size over design 1, advance -128", kIntMax, 1, 1, 1, 0, -128, 0},
      {"line height and ascent just inside the range", 2, 2, 2147483520, 2147483520, 0, 1, 0},
      {"fixed pitch over the largest design size", kIntMax, kIntMax, 1, 1, 0, 1, kStyleFixedPitch},
      {"fixed pitch, largest design size at 1000 px", 1000, kIntMax, 1, 1, 0, 1, kStyleFixedPitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTextureMaker maker;
    const std::unique_ptr<FontData> data(
        Testing::LoadedData(MetricFile(c.design, c.lineHeight, c.ascent, c.lineGap, c.advance), &maker));
    ASSERT_EQ(data->GetState(), FontData::kReady);
    {
      BitmapFont font(data.get(), c.size);  // takes the data's first reference
      QuadRecorder quads;
      font.SetGlyphSink(&quads);
      const double scale = static_cast<double>(c.size) / static_cast<double>(c.design);
      const double advance = (c.flags & kStyleFixedPitch) != 0
                                 ? static_cast<double>(std::int64_t{c.design} * 3 / 5)
                                 : static_cast<double>(c.advance);
      const double lineHeight = scale * c.lineHeight + c.lineGap;
      ExpectMetric("line height", font.GetLineHeight(), lineHeight);
      ExpectMetric("ascent", font.GetAscent(), scale * c.ascent + 0.5);
      const std::int32_t a = font.GetGlyphAdvance('A', c.flags, 1.0f, 1.0f);
      ExpectMetric("advance", a, scale * advance);
      // Runs add saturated advances, and the pen stops with them.
      const double run = 3.0 * Clamped(scale * advance);
      ExpectMetric("measured run", font.MeasureString(Utf8String("AAA"), c.flags, 1.0f, 1.0f), run, 3);
      ExpectMetric("drawn run", font.Draw(0.0f, 0.0f, Utf8String("AAA"), kWhite, c.flags, 1.0f, 1.0f, 0), run,
                   3);
      // Three lines measured by the layout.
      TextLayoutRequest request;
      request.flags = c.flags;
      request.width = kIntMax;
      font.LayoutMeasure("A\nA\nA", request);
      ExpectMetric("laid-out height", request.height, 3.0 * Clamped(lineHeight), 3);
    }
  }
}

TEST(BitmapFontNotReadyTest, DrawsNothingAndUsesTheRequestedSize) {
  auto data = std::make_unique<FontData>(1, false);
  {
    BitmapFont font(data.get(), 30);
    QuadRecorder quads;
    font.SetGlyphSink(&quads);
    EXPECT_EQ(font.Draw(0.0f, 0.0f, Utf8String("abc"), kWhite, 0, 1.0f, 1.0f, 0), -1);
    EXPECT_EQ(font.GetHalfWidthReference(), -1);
    EXPECT_EQ(font.GetLineHeight(), 30);
    EXPECT_TRUE(quads.quads.empty());
  }
}

TEST(BitmapFontLoadTest, FailedOrMalformedReadsNeverMakeTheFontReady) {
  FakeTextureMaker maker;
  Testing::TableFontSource source;
  source.files[2] = std::vector<std::uint8_t>(40, 0xFF);
  FontData missing(1, false, &maker);
  FontData malformed(2, false, &maker);
  missing.Update(&source);
  malformed.Update(&source);
  source.Answer();
  EXPECT_EQ(missing.GetState(), FontData::kRequested);
  EXPECT_EQ(malformed.GetState(), FontData::kRequested);
  EXPECT_TRUE(malformed.IsMalformed());
  EXPECT_FALSE(malformed.Prepare(true));
}

TEST(BitmapFontLoadTest, ParsedFlagIsTakenOnce) {
  FontData::TakeParsedFlag();
  FakeTextureMaker maker;
  FontData* data = Testing::LoadedData(DejaVu(16).file, &maker);
  EXPECT_TRUE(FontData::TakeParsedFlag());
  EXPECT_FALSE(FontData::TakeParsedFlag());
  // Textures were made once, main and edge.
  EXPECT_EQ(maker.sizes.size(), 2u);
  data->ReleaseTextures();
  EXPECT_EQ(maker.destroyed, 2);
  EXPECT_EQ(data->GetTexture(0), nullptr);
  delete data;
}

TEST(BitmapFontLoadTest, NoTexturesFontNeverBecomesReady) {
  Testing::TableFontSource source;
  source.files[1] = DejaVu(16).file;
  FakeTextureMaker maker;
  FontData data(1, true, &maker);
  data.Update(&source);
  source.Answer();
  EXPECT_EQ(data.GetState(), FontData::kParsed);
  EXPECT_FALSE(data.Prepare(true));
  EXPECT_TRUE(maker.sizes.empty());
}

TEST(BitmapFontLoadTest, RequestIsGivenBackOnceReady) {
  Testing::TableFontSource source;
  source.files[1] = DejaVu(16).file;
  FakeTextureMaker maker;
  FontData data(1, false, &maker);
  data.Update(&source);
  ASSERT_EQ(source.requests.size(), 1u);
  data.Update(&source);
  EXPECT_EQ(source.requests.size(), 1u);  // one request only
  source.Answer();
  data.Update(&source);
  EXPECT_TRUE(source.released.empty());  // parsed, no textures yet
  ASSERT_TRUE(data.Prepare(true));
  data.Update(&source);
  EXPECT_EQ(source.released, (std::vector<std::uint32_t>{1}));
}

}  // namespace
}  // namespace Component::Font
