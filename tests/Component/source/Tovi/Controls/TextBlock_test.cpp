#include "Component/source/Tovi/Controls/TextBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::Controls::text_block_test {

using Yorb::Misc::Utf8String;

// Records the background and every text run drawn, as
// "text [line] at x,y in w,h scale s colour a,r,g,b edge a,r,g,b".
class TextRecordingContext final : public DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Media::Matrix&) override {}
  void SetOffset(const Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const RectTemplate<float>&) override {}
  void SetBounds(const RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void SetBackground(float alpha, float red, float green, float blue) override {
    calls.push_back("background " + ::Tovi::Test::FormatFloats({alpha, red, green, blue}));
  }
  void DrawText(const Media::FormattedText& run, const Point& position, const Size& extent,
                const ColorComponents& color, const ColorComponents& edge) override {
    calls.push_back("text [" + std::string(run.GetText().GetBuffer()) + "] at " +
                    ::Tovi::Test::FormatFloats({position.x, position.y}) + " in " +
                    ::Tovi::Test::FormatFloats({extent.width, extent.height}) + " scale " +
                    ::Tovi::Test::FormatFloats({run.GetFormat().GetScale()}) + " colour " +
                    ::Tovi::Test::FormatFloats({color[0], color[1], color[2], color[3]}) + " edge " +
                    ::Tovi::Test::FormatFloats({edge[0], edge[1], edge[2], edge[3]}));
  }
  std::vector<std::string> calls;
};

class TextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallThreadContext(); }

  // Lays the block out in a box of `width` x `height` below a desktop and
  // draws it.
  std::vector<std::string> Draw(TextBlock& block, float width, float height) {
    ::Tovi::Test::Nest(desktop_, block);
    block.Measure({width, height});
    block.Arrange({0, 0, width, height});
    FrameworkElement::ProcessSizeQueues();
    TextRecordingContext context;
    block.OnRender(context);
    return context.calls;
  }

  ::Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(TextBlockTest, StartsUnfocusableWithoutHitsAndNamedForItsStyle) {
  TextBlock block;
  EXPECT_FALSE(block.GetFocusable());
  EXPECT_FALSE(block.GetIsHitTestVisible());
  EXPECT_STREQ(block.GetToviStyleControlName().GetBuffer(), "TextBlock");
  EXPECT_STREQ(block.GetContentPropertyName(), "Text");
  EXPECT_TRUE(block.IsKindOf("TextBlock"));
  EXPECT_TRUE(block.IsKindOf("Control"));
  EXPECT_EQ(block.GetTextAlignment(), TextAlignment::Left);
  EXPECT_EQ(block.GetTextWrapping(), TextWrapping::NoWrap);
}

TEST_F(TextBlockTest, ReadsAndWritesItsPropertiesAsText) {
  const struct {
    const char* name;
    const char* text;
    const char* readBack;
  } cases[] = {
      {"Text", "hello", "hello"},
      {"TextAlignment", "right", "Right"},
      {"TextAlignment", "CENTER", "Center"},
      {"TextAlignment", "Justify", "Justify"},
      {"TextAlignment", "Stretch", "Left"},
      {"TextAlignment", "sideways", "Left"},
      {"TextWrapping", "wrap", "Wrap"},
      {"TextWrapping", "WrapWithOverflow", "Wrap"},
      {"TextWrapping", "Overflow", "NoWrap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.text);
    TextBlock block;
    ASSERT_TRUE(block.SetValueFromString(c.name, Utf8String(c.text), Local));
    Utf8String out;
    ASSERT_TRUE(block.GetValueAsString(c.name, out));
    EXPECT_STREQ(out.GetBuffer(), c.readBack);
  }
}

TEST_F(TextBlockTest, WithoutAHostFontItMeasuresToItsFrameAndDrawsOnlyItsBackground) {
  Media::PurgeFontStores(false);
  TextBlock block;
  block.SetText(Utf8String("some text"));
  block.SetPadding({1, 2, 3, 4});
  block.SetBorderThickness({10, 20, 30, 40});
  block.SetBackground(Media::Color{1, 0.5f, 0.25f, 0});
  // The border counts at the control's skin scale, whole pixels.
  const Thickness border = block.GetScaledBorderThickness();
  EXPECT_EQ(block.MeasureOverride({200, 200}),
            (Size{1 + 3 + border.left + border.right, 2 + 4 + border.top + border.bottom}));
  EXPECT_EQ(block.GetNaturalWidth(), 0.0f);
  const std::vector<std::string> calls = Draw(block, 200, 100);
  EXPECT_EQ(calls, std::vector<std::string>{"background 1,0.5,0.25,0"});
}

TEST_F(TextBlockTest, WrappedLinesStackWithTheSpacingBetweenThem) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  TextBlock block;
  block.SetText(Utf8String("ab cd ef"));
  block.SetTextWrapping(TextWrapping::Wrap);
  block.SetFontHeightSpacing(3);
  block.SetPadding({2, 1, 0, 0});
  block.SetForeground(Media::Color{1, 1, 0, 0});
  block.SetFontEdgeColor(Media::Color{1, 0, 0, 1});
  // 30 wide at 2 in: "ab " is 20, "ab cd" would be 36.
  EXPECT_EQ(block.MeasureOverride({32, 100}), (Size{22, 1 + 16 * 3 + 3 * 2}));
  const std::vector<std::string> calls = Draw(block, 32, 100);
  const std::vector<std::string> expected = {
      "text [ab ] at 2,1 in 30,100 scale 1 colour 1,1,0,0 edge 1,0,0,1",
      "text [cd ] at 2,20 in 30,100 scale 1 colour 1,1,0,0 edge 1,0,0,1",
      "text [ef] at 2,39 in 30,100 scale 1 colour 1,1,0,0 edge 1,0,0,1",
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(TextBlockTest, AnAutomaticStretchShrinksAnUnwrappedTextDownToOneHalf) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const struct {
    const char* text;  // 8 per letter in a 40 wide block
    float stretch;
    const char* drawnScale;
  } cases[] = {
      {"abcd", Media::TextFormat::kAutomaticScale, "1"},               // fits
      {"abcdefghij", Media::TextFormat::kAutomaticScale, "0.5"},       // twice as wide
      {"abcdefghijklmno", Media::TextFormat::kAutomaticScale, "0.5"},  // three times: overflows at the floor
      {"abcdefghij", 1.0f, "1"},                                       // a fixed stretch never shrinks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextBlock block;
    block.SetText(Utf8String(c.text));
    block.SetFontStretch(c.stretch);
    const std::vector<std::string> calls = Draw(block, 40, 20);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_NE(calls[0].find(std::string(" scale ") + c.drawnScale + " "), std::string::npos) << calls[0];
  }
}

TEST_F(TextBlockTest, AlignmentPlacesEachLineInTheAvailableWidth) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const struct {
    TextAlignment alignment;
    const char* text;
    const char* position;
  } cases[] = {
      {TextAlignment::Left, "abcd", "at 5,0"},
      {TextAlignment::Right, "abcd", "at 73,0"},               // 5 + 100 - 32
      {TextAlignment::Center, "abcd", "at 39,0"},              // 5 + 68 / 2
      {TextAlignment::Justify, "abcd", "at 39,0"},             // as Center
      {TextAlignment::Right, "abcdefghijklmnop", "at -23,0"},  // 128 in 100: left of the frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    TextBlock block;
    block.SetText(Utf8String(c.text));
    block.SetTextAlignment(c.alignment);
    block.SetFontStretch(1.0f);
    block.SetPadding({5, 0, 5, 0});
    const std::vector<std::string> calls = Draw(block, 110, 20);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_NE(calls[0].find(c.position), std::string::npos) << calls[0];
  }
}

TEST_F(TextBlockTest, TwoBlocksShareOneFontStoreThatTheFramePassDropsAfterBoth) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  Media::InstallFramePassFonts();
  const std::size_t before = Media::GetFontStoreCount();
  auto first = std::make_unique<TextBlock>();
  auto second = std::make_unique<TextBlock>();
  for (TextBlock* block : {first.get(), second.get()}) {
    block->SetFontFamily(FontFamily{3, 21});
    block->SetText(Utf8String("x"));
    static_cast<void>(block->MeasureOverride({100, 100}));
  }
  EXPECT_EQ(host.created, 1);
  EXPECT_EQ(host.lastFontType, 3);
  EXPECT_EQ(host.lastSize, 21.0f);
  EXPECT_EQ(Media::GetFontStoreCount(), before + 1);
  first.reset();
  UpdateFrame();
  EXPECT_EQ(Media::GetFontStoreCount(), before + 1);
  EXPECT_EQ(host.released, 0);
  second.reset();
  EXPECT_EQ(Media::GetFontStoreCount(), before + 1) << "kept until the next frame pass";
  UpdateFrame();
  EXPECT_EQ(Media::GetFontStoreCount(), before);
  EXPECT_EQ(host.released, 1);
}

}  // namespace Tovi::Controls::text_block_test
