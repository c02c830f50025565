#include "Component/source/Tovi/Controls/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/ProgressBarTrack.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::Controls::progress_bar_test {

using ::Tovi::Test::ExpectRect;
using ::Tovi::Test::Placed;
using Yorb::Misc::Utf8String;

class ProgressBarTest : public ::testing::Test {
 protected:
  void TearDown() override {
    InstallThreadContext().GetMeasureQueue().clear();
    InstallThreadContext().GetArrangeQueue().clear();
  }

  // The default tree laid out at `size` with no skin sizes.
  static ProgressBarTrack& LayOut(ProgressBar& bar, Size size) {
    if (bar.GetDefaultTrack() == nullptr) {
      bar.CreateDefaultTemplate();
    }
    ProgressBarTrack& track = *bar.GetDefaultTrack();
    bar.SetSkinSize(Size{});
    track.SetSkinSize(Size{});
    track.GetIndicator().SetSkinSize(Size{});
    bar.Measure(size);
    bar.Arrange(RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
    FrameworkElement::ProcessSizeQueues();
    // A frame arranges the queued track again.
    track.Arrange(track.GetLastArrangeRect());
    FrameworkElement::ProcessSizeQueues();
    return track;
  }
};

TEST_F(ProgressBarTest, ANewBarRangesToOneHundredAndShowsNoBarAtItsMinimum) {
  ProgressBar bar;
  EXPECT_FLOAT_EQ(100.0f, bar.GetMaximum());
  EXPECT_FALSE(bar.GetFocusable());
  bar.CreateDefaultTemplate();
  ProgressBarTrack& track = *bar.GetDefaultTrack();
  EXPECT_EQ(Visibility::Collapsed, track.GetIndicator().GetVisibility());
  EXPECT_EQ(&track, bar.FindNameByPath("PART_Track", false, nullptr));
  EXPECT_EQ(&track.GetIndicator(), bar.FindNameByPath("PART_Track:PART_Indicator", false, nullptr));
  EXPECT_EQ(std::string("ProgressBar:HorizontalBackground"), track.GetToviStyleControlName().GetBuffer());
  EXPECT_EQ(std::string("ProgressBar:HorizontalIndicator"),
            track.GetIndicator().GetToviStyleControlName().GetBuffer());
}

TEST_F(ProgressBarTest, TheIndicatorTakesTheFractionOfTheTrack) {
  struct Case {
    const char* name;
    Orientation orientation;
    bool reversed;
    Size size;
    RectTemplate<float> expected;
  } cases[] = {
      {"horizontal", Orientation::Horizontal, false, {200, 10}, {0, 0, 50, 10}},
      {"horizontal reversed", Orientation::Horizontal, true, {200, 10}, {150, 0, 50, 10}},
      {"vertical", Orientation::Vertical, false, {10, 200}, {0, 0, 10, 50}},
      {"vertical reversed", Orientation::Vertical, true, {10, 200}, {0, 150, 10, 50}},
  };
  for (const Case& item : cases) {
    ProgressBar bar;
    bar.SetOrientation(item.orientation);
    bar.SetIsDirectionReversed(item.reversed);
    bar.SetValue(25.0f);
    ProgressBarTrack& track = LayOut(bar, item.size);
    EXPECT_EQ(Visibility::Visible, track.GetIndicator().GetVisibility()) << item.name;
    ExpectRect(item.expected, Placed(track.GetIndicator()), item.name);
  }
}

TEST_F(ProgressBarTest, PaddingShrinksTheTrack) {
  ProgressBar bar;
  bar.SetValue(50.0f);
  bar.CreateDefaultTemplate();
  ProgressBarTrack& track = *bar.GetDefaultTrack();
  track.SetPadding(Thickness{10, 2, 10, 2});
  LayOut(bar, Size{200, 10});
  ExpectRect({10, 2, 90, 6}, Placed(track.GetIndicator()), "half of the 180 inner pixels");
}

TEST_F(ProgressBarTest, AnEmptyRangeGivesNoBarAndNoUndefinedLength) {
  ProgressBar bar;
  bar.SetValue(25.0f);
  bar.CreateDefaultTemplate();
  bar.SetMaximum(0.0f);
  ProgressBarTrack& track = LayOut(bar, Size{200, 10});
  EXPECT_EQ(0.0f, track.GetFraction());
  EXPECT_FALSE(std::isnan(track.GetIndicator().GetWidth()));
  EXPECT_EQ(Visibility::Collapsed, track.GetIndicator().GetVisibility());
}

TEST_F(ProgressBarTest, ValueRangeAndOrientationChangesFollow) {
  ProgressBar bar;
  ProgressBarTrack& track = LayOut(bar, Size{200, 10});
  bar.SetValue(40.0f);
  EXPECT_FLOAT_EQ(0.4f, track.GetFraction());
  bar.SetMaximum(80.0f);
  EXPECT_FLOAT_EQ(0.5f, track.GetFraction());
  bar.SetMinimum(20.0f);
  EXPECT_FLOAT_EQ(1.0f / 3.0f, track.GetFraction());
  ASSERT_TRUE(bar.SetValueFromString("Orientation", Utf8String("Vertical"), Local));
  EXPECT_TRUE(track.IsVertical());
  EXPECT_EQ(std::string("ProgressBar:VerticalIndicator"),
            track.GetIndicator().GetToviStyleControlName().GetBuffer());
  ASSERT_TRUE(bar.SetValueFromString("IsDirectionReversed", Utf8String("true"), Local));
  EXPECT_TRUE(track.IsReversed());
  EXPECT_EQ(VerticalAlignment::Bottom, track.GetIndicator().GetVerticalAlignment());
}

TEST_F(ProgressBarTest, ATemplateFromAStyleDropsTheTreeBuiltInCode) {
  ProgressBar bar;
  bar.CreateDefaultTemplate();
  ASSERT_NE(nullptr, bar.GetDefaultTrack());
  auto* root = new FrameworkElement();
  bar.SetTemplate(std::make_unique<ControlTemplate>(&bar, root), Local, true);
  EXPECT_EQ(nullptr, bar.GetDefaultTrack());
  bar.SetValue(60.0f);
  EXPECT_FLOAT_EQ(60.0f, bar.GetValue()) << "later changes touch nothing of the dropped tree";
}

// Below a desktop, the frame lays the bar out again after every change.
class ProgressBarFrameTest : public ::Tovi::Test::LayoutFixture {};

TEST_F(ProgressBarFrameTest, EachFrameShowsTheCurrentValue) {
  ProgressBar bar;
  bar.SetSkinSize(Size{});
  Show(bar, Size{200, 10});
  ProgressBarTrack& track = *bar.GetDefaultTrack();
  EXPECT_EQ(Visibility::Collapsed, track.GetIndicator().GetVisibility());
  struct Step {
    float value;
    float width;
  } steps[] = {{25, 50}, {75, 150}, {100, 200}, {10, 20}};
  for (const Step& step : steps) {
    bar.SetValue(step.value);
    UpdateFrame();
    EXPECT_FLOAT_EQ(step.width, track.GetIndicator().GetActualWidth()) << step.value;
  }
}

// A value change and a new bar size in the same frame end where a bar laid
// out afresh at that size and value does: the indicator's length, its
// measured size and the track's (the length is written when the value
// changes, along the track's previous size, and again when it is arranged).
TEST_F(ProgressBarFrameTest, ChangesInOneFrameEndAsAFreshBarDoes) {
  struct Case {
    const char* name;
    Size size;
    float value;
    bool vertical;
  };
  const Case cases[] = {
      {"value only", {200, 10}, 40, false},
      {"value and a wider bar", {300, 10}, 40, false},
      {"value and a narrower bar", {120, 10}, 90, false},
      {"vertical, value and a taller bar", {10, 250}, 30, true},
      {"back to the minimum", {150, 10}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Size start = c.vertical ? Size{10, 200} : Size{200, 10};
    ProgressBar changed;
    changed.SetSkinSize(Size{});
    changed.SetOrientation(c.vertical ? Orientation::Vertical : Orientation::Horizontal);
    Show(changed, start);
    changed.SetValue(10.0f);
    UpdateFrame();
    changed.SetValue(c.value);
    changed.SetWidth(c.size.width);
    changed.SetHeight(c.size.height);
    UpdateFrame();

    ProgressBar fresh;
    fresh.SetSkinSize(Size{});
    fresh.SetOrientation(c.vertical ? Orientation::Vertical : Orientation::Horizontal);
    fresh.SetValue(c.value);
    Show(fresh, c.size);
    UpdateFrame();

    const FrameworkElement& indicator = changed.GetDefaultTrack()->GetIndicator();
    const FrameworkElement& expected = fresh.GetDefaultTrack()->GetIndicator();
    EXPECT_FLOAT_EQ(indicator.GetActualWidth(), expected.GetActualWidth());
    EXPECT_FLOAT_EQ(indicator.GetActualHeight(), expected.GetActualHeight());
    EXPECT_TRUE(indicator.GetDesiredSize() == expected.GetDesiredSize());
    EXPECT_TRUE(changed.GetDefaultTrack()->GetDesiredSize() == fresh.GetDefaultTrack()->GetDesiredSize());
    EXPECT_EQ(indicator.GetVisibility(), expected.GetVisibility());
    EXPECT_FALSE(changed.IsMeasureQueued() || changed.GetDefaultTrack()->IsArrangeQueued() ||
                 indicator.IsMeasureQueued() || indicator.IsArrangeQueued())
        << "the frame left nothing to lay out";
  }
}

}  // namespace Tovi::Controls::progress_bar_test
