#include "Component/source/Tovi/Controls/ContentLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::Controls::ContentControl;
using Tovi::Controls::ContentLabel;
using Yorb::Misc::Utf8String;

// Every byte of text is 8 units wide and 10 high; draws are recorded.
class FixedTextLayout final : public Tovi::Controls::TextLayout {
 public:
  static constexpr float kCharWidth = 8.0f;
  static constexpr float kLineHeight = 10.0f;

  Tovi::Size Measure(const Utf8String& text, const Tovi::Controls::TextFont&) override {
    return {kCharWidth * static_cast<float>(text.GetByteLength()), kLineHeight};
  }
  void Draw(Tovi::DrawingContext&, const Utf8String& text, const Tovi::Controls::TextFont&,
            float sizeArgument, const Tovi::Point& origin, const Tovi::Size& maxSize,
            const Tovi::Media::Color&, const Tovi::Media::Color&) override {
    draws.push_back({text.GetBuffer(), sizeArgument, origin, maxSize});
  }

  struct DrawCall {
    std::string text;
    float sizeArgument;
    Tovi::Point origin;
    Tovi::Size maxSize;
  };
  std::vector<DrawCall> draws;
};

class NullContext final : public Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Tovi::Media::Matrix&) override {}
  void SetOffset(const Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const Tovi::RectTemplate<float>&) override {}
  void SetBounds(const Tovi::RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
};

class ContentLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::InstallThreadContext();
    Tovi::Controls::SetThreadTextLayout(&layout_);
  }
  void TearDown() override { Tovi::Controls::SetThreadTextLayout(nullptr); }

  FixedTextLayout layout_;
  NullContext context_;
};

TEST_F(ContentLabelTest, StartsUnfocusableAndNamedForItsStyle) {
  ContentLabel label;
  EXPECT_FALSE(label.GetFocusable());
  EXPECT_FALSE(label.GetIsHitTestVisible());
  EXPECT_STREQ(label.GetToviStyleControlName().GetBuffer(), "ContentLabel");
  EXPECT_STREQ(label.GetContentPropertyName(), "Text");
}

TEST_F(ContentLabelTest, MeasuresItsTextAndAnEmptyTextAsAControl) {
  ContentLabel label;
  const Tovi::Size empty = label.MeasureOverride({100, 100});
  EXPECT_FLOAT_EQ(empty.width, 0);
  label.SetText(Utf8String("abcd"));
  const Tovi::Size measured = label.MeasureOverride({1, 1});
  EXPECT_FLOAT_EQ(measured.width, 32);
  EXPECT_FLOAT_EQ(measured.height, 10);
}

TEST_F(ContentLabelTest, DrawsAtTheFontSizeOrSqueezedIntoTheVisiblePart) {
  struct DrawCase {
    const char* name;
    std::int32_t fontSize;
    float expectedSizeArgument;
  };
  const DrawCase cases[] = {
      {"fixed size draws at FontSize", 24, 24.0f},
      {"automatic size squeezes 80 units into 40", ContentLabel::kAutomaticFontSize, 0.5f},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    layout_.draws.clear();
    Tovi::Test::ProbeDesktop desktop;
    ContentControl control;
    Tovi::Test::Nest(desktop, control);
    control.SetContentText(Utf8String("0123456789"));
    ContentLabel* label = control.GetContentLabel();
    ASSERT_NE(label, nullptr);
    label->SetFontSize(c.fontSize);
    // The visible part ends at the clipping presenter's 40 units.
    control.FindContentPresenter()->SetVisualClip({0, 0, 40, 20});
    control.Measure({40, 20});
    control.Arrange({0, 0, 40, 20});
    label->OnRender(context_);
    ASSERT_EQ(layout_.draws.size(), 1u);
    EXPECT_FLOAT_EQ(layout_.draws[0].sizeArgument, c.expectedSizeArgument);
    EXPECT_FLOAT_EQ(layout_.draws[0].origin.y, 0);
    EXPECT_FLOAT_EQ(layout_.draws[0].maxSize.width, ContentLabel::kMaxTextExtent);
  }
}

TEST_F(ContentLabelTest, NothingIsDrawnForAnEmptyText) {
  ContentLabel label;
  label.OnRender(context_);
  EXPECT_TRUE(layout_.draws.empty());
}

}  // namespace
