#include "Component/source/Tovi/Controls/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::Orientation;
using Tovi::Point;
using Tovi::RectTemplate;
using Tovi::Size;
using Tovi::Controls::Thumb;
using Tovi::Controls::Track;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;
using Yorb::Misc::Utf8String;

struct TrackSetup {
  Orientation orientation;
  float minimum;
  float maximum;
  float value;
  float viewport;
  bool reversed;
  Size size;
  // The thumb's own least length along the axis.
  float thumbLength;
};

// A track laid out at its size, with the render sizes taken as the frame
// takes them.
void Layout(Track& track, const TrackSetup& setup) {
  track.SetOrientation(setup.orientation);
  track.SetMinimum(setup.minimum);
  track.SetMaximum(setup.maximum);
  track.SetValue(setup.value);
  track.SetViewportSize(setup.viewport);
  track.SetIsDirectionReversed(setup.reversed);
  // No skin sizes: the sizes are the test's own.
  track.SetSkinSize(Size{});
  Thumb& thumb = *track.GetThumb();
  thumb.SetSkinSize(Size{});
  if (setup.orientation == Orientation::Vertical) {
    thumb.SetMinHeight(setup.thumbLength);
  } else {
    thumb.SetMinWidth(setup.thumbLength);
  }
  track.Measure(setup.size);
  track.Arrange(RectTemplate<float>{0.0f, 0.0f, setup.size.width, setup.size.height});
  Tovi::FrameworkElement::ProcessSizeQueues();
}

class TrackTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
};

TEST_F(TrackTest, ConstructionHoldsTheNamedThumbAsChild) {
  Track track;
  Thumb* thumb = track.GetThumb();
  ASSERT_NE(thumb, nullptr);
  EXPECT_STREQ(thumb->GetName().GetBuffer(), "PART_Thumb");
  EXPECT_EQ(thumb->GetLogicalParent(), &track);
  EXPECT_EQ(thumb->GetVisualParent(), &track);
  EXPECT_EQ(track.GetTypeName(), "Track");
  EXPECT_EQ(thumb->GetTypeName(), "Thumb");
  EXPECT_FALSE(thumb->GetFocusable());
  EXPECT_EQ(track.GetOrientation(), Orientation::Vertical);
  EXPECT_FLOAT_EQ(track.GetMaximum(), 1.0f);
  EXPECT_FLOAT_EQ(track.GetViewportSize(), 0.0f);
}

TEST_F(TrackTest, TextFormsOfTheRangeValues) {
  struct TextCase {
    const char* name;
    const char* text;
    const char* expected;
  };
  const TextCase cases[] = {
      {"Maximum", "90", "90.000000"},          {"Value", "PositiveInfinity", "PositiveInfinity"},
      {"ViewportSize", "Auto", "NaN"},         {"Orientation", "Horizontal", "Horizontal"},
      {"IsDirectionReversed", "True", "True"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    ASSERT_TRUE(track.SetValueFromString(c.name, Utf8String(c.text), Tovi::Local));
    Utf8String out;
    ASSERT_TRUE(track.GetValueAsString(c.name, out));
    EXPECT_STREQ(out.GetBuffer(), c.expected);
  }
}

TEST_F(TrackTest, ThumbPlacement) {
  struct PlacementCase {
    const char* name;
    TrackSetup setup;
    RectTemplate<float> expected;
  };
  const Size tall{30.0f, 200.0f};
  const Size wide{200.0f, 30.0f};
  const PlacementCase cases[] = {
      {"vertical: a tenth of the whole is visible, value in the middle",
       {Orientation::Vertical, 0, 90, 45, 10, false, tall, 10},
       {0, 90, 30, 20}},
      {"vertical reversed: the minimum at the far end",
       {Orientation::Vertical, 0, 90, 0, 10, true, tall, 10},
       {0, 180, 30, 20}},
      {"vertical reversed: the maximum at the start",
       {Orientation::Vertical, 0, 90, 90, 10, true, tall, 10},
       {0, 0, 30, 20}},
      {"horizontal", {Orientation::Horizontal, 0, 90, 45, 10, false, wide, 10}, {90, 0, 20, 30}},
      {"horizontal reversed", {Orientation::Horizontal, 0, 90, 0, 10, true, wide, 10}, {180, 0, 20, 30}},
      {"no viewport: the minimum at the start",
       {Orientation::Vertical, 10, 20, 10, 0, false, tall, 10},
       {0, 0, 30, 0}},
      {"no viewport: the maximum at the end of the free length",
       {Orientation::Vertical, 10, 20, 20, 0, false, tall, 10},
       {0, 190, 30, 0}},
      {"a short proportional thumb leaves room for the wanted length",
       {Orientation::Vertical, 0, 90, 90, 10, false, tall, 40},
       // working length (200 - 40) / (90 / 100) = 177.8; offset 177.8 x 90 / 100 = 160
       // (the arranged length 17.8 gives way to the thumb's least length)
       {0, 160, 30, 40}},
      {"the viewport covers the whole range",
       {Orientation::Vertical, 0, 0, 0, 5, false, tall, 10},
       {0, 0, 30, 200}},
  };
  for (const PlacementCase& c : cases) {
    Track track;
    Layout(track, c.setup);
    const RectTemplate<float> placed = Placed(*track.GetThumb());
    // A thumb of length 0 keeps the least length it wants.
    RectTemplate<float> expected = c.expected;
    if (expected.height == 0.0f) {
      expected.height = c.setup.thumbLength;
    }
    ExpectRect(expected, placed, c.name);
  }
}

// Maximum equal to Minimum on a track shorter than the thumb wants: the
// working length would divide by the empty range. The thumb stays at the
// start with the length the whole track gives it.
TEST_F(TrackTest, AnEmptyRangeOnAShortTrackPutsTheThumbAtTheStart) {
  struct EmptyCase {
    const char* name;
    TrackSetup setup;
    RectTemplate<float> expected;
  };
  const EmptyCase cases[] = {
      {"viewport shows the empty range",
       {Orientation::Vertical, 5, 5, 5, 10, false, {30, 20}, 40},
       {0, 0, 30, 40}},
      {"value off the empty range",
       {Orientation::Vertical, 5, 5, 8, 10, false, {30, 20}, 40},
       {0, 0, 30, 40}},
      {"no viewport either", {Orientation::Horizontal, 5, 5, 5, 0, false, {20, 30}, 40}, {0, 0, 40, 30}},
  };
  for (const EmptyCase& c : cases) {
    Track track;
    Layout(track, c.setup);
    const RectTemplate<float> placed = Placed(*track.GetThumb());
    EXPECT_TRUE(std::isfinite(placed.x) && std::isfinite(placed.y)) << c.name;
    ExpectRect(c.expected, placed, c.name);
  }
}

TEST_F(TrackTest, ValueFromDistance) {
  struct DistanceCase {
    const char* name;
    TrackSetup setup;
    Point move;
    float expected;
  };
  const Size tall{30.0f, 200.0f};
  const DistanceCase cases[] = {
      // free length 200 - 20 = 180: 30 pixels are 30 / 180 x 90 = 15
      {"vertical drag adds its share of the range",
       {Orientation::Vertical, 0, 90, 30, 10, false, tall, 10},
       {0, 30},
       45},
      {"the other axis does not count", {Orientation::Vertical, 0, 90, 30, 10, false, tall, 10}, {50, 0}, 30},
      {"clamped at the maximum", {Orientation::Vertical, 0, 90, 80, 10, false, tall, 10}, {0, 30}, 90},
      {"clamped at the minimum", {Orientation::Vertical, 0, 90, 10, 10, false, tall, 10}, {0, -30}, 0},
      {"reversed direction subtracts", {Orientation::Vertical, 0, 90, 30, 10, true, tall, 10}, {0, 30}, 15},
      {"horizontal", {Orientation::Horizontal, 0, 90, 30, 10, false, {200, 30}, 10}, {30, 0}, 45},
      {"a thumb filling the track gives the minimum",
       {Orientation::Vertical, 3, 90, 30, 10, false, {30, 10}, 10},
       {0, 5},
       3},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    Layout(track, c.setup);
    EXPECT_FLOAT_EQ(track.ValueFromDistance(c.move.x, c.move.y), c.expected);
  }
}

TEST_F(TrackTest, ValueOffsetFromPoint) {
  struct PointCase {
    const char* name;
    Orientation orientation;
    Point point;
    float expected;
  };
  // Range 0..90, viewport 10, value 45: the thumb covers 90..110 of 200
  // along the axis; the free length is 180, half a unit a pixel.
  const PointCase cases[] = {
      {"below the thumb", Orientation::Vertical, {5, 150}, 30},
      {"above the thumb", Orientation::Vertical, {5, 30}, -30},
      {"beyond the range's end is clamped", Orientation::Vertical, {5, 199}, 45},
      {"past the track's end", Orientation::Vertical, {5, 200}, 0},
      {"before the track's start", Orientation::Vertical, {5, -1}, 0},
      {"horizontal right of the thumb", Orientation::Horizontal, {150, 5}, 30},
      {"horizontal outside", Orientation::Horizontal, {250, 5}, 0},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    Track track;
    const Size size = c.orientation == Orientation::Vertical ? Size{30, 200} : Size{200, 30};
    Layout(track, {c.orientation, 0, 90, 45, 10, false, size, 10});
    EXPECT_FLOAT_EQ(track.ValueOffsetFromPoint(c.point), c.expected);
  }
}

}  // namespace
