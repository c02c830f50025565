#include "Component/source/Tovi/Media/SolidColorBrush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Media/Pen.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::solid_color_brush_test {

using Tovi::Point;
using Tovi::Media::Brush;
using Tovi::Media::Color;
using Tovi::Media::Pen;
using Tovi::Media::SolidColorBrush;
using Rect = Tovi::RectTemplate<float>;

// Alpha, red, green, blue: four different numbers, so a reordering shows.
constexpr Color kOrange{0.75f, 1.0f, 0.5f, 0.25f};

TEST(SolidColorBrushTest, PenLinesReachTheContextInTheBrushColour) {
  SolidColorBrush orange(kOrange);
  SolidColorBrush white(Color{1.0f, 1.0f, 1.0f, 1.0f});
  Brush plain;
  const struct {
    const char* name;
    Brush* brush;
    float thickness;
    bool noPen;
    std::vector<std::string> expected;
  } cases[] = {
      {"a solid brush draws one line in its colour",
       &orange,
       2.5f,
       false,
       {"ctx line 1,2 -> 30,2 / 2.5 colour 0.75,1,0.5,0.25"}},
      {"the grid's white one-unit line", &white, 1.0f, false, {"ctx line 1,2 -> 30,2 / 1 colour 1,1,1,1"}},
      {"a zero thickness is handed on as it is",
       &orange,
       0.0f,
       false,
       {"ctx line 1,2 -> 30,2 / 0 colour 0.75,1,0.5,0.25"}},
      {"the plain brush draws nothing", &plain, 1.0f, false, {}},
      {"a pen without a brush draws nothing", nullptr, 1.0f, false, {}},
      {"no pen at all draws nothing", &orange, 1.0f, true, {}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::CallLog log;
    Tovi::Test::RecordingContext context("ctx", log);
    const Pen pen(item.brush, item.thickness);
    Pen::DrawLine(item.noPen ? nullptr : &pen, context, Point{1, 2}, Point{30, 2});
    EXPECT_EQ(item.expected, log);
  }
}

TEST(SolidColorBrushTest, FillsRectanglesAndFollowsANewColour) {
  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("ctx", log);
  SolidColorBrush brush(kOrange);
  Brush plain;

  brush.FillRectangle(context, Rect{4, 5, 60, 20});
  plain.FillRectangle(context, Rect{4, 5, 60, 20});
  brush.SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
  brush.FillRectangle(context, Rect{0, 0, 0, 0});
  brush.DrawLine(context, Point{0, 0}, Point{0, 9}, 1.0f);

  const std::vector<std::string> expected = {
      "ctx rectangle 4,5,60,20 colour 0.75,1,0.5,0.25",
      "ctx rectangle 0,0,0,0 colour 1,0,0,1",
      "ctx line 0,0 -> 0,9 / 1 colour 1,0,0,1",
  };
  EXPECT_EQ(expected, log);
  EXPECT_EQ((Color{1.0f, 0.0f, 0.0f, 1.0f}), brush.GetColor());
}

TEST(SolidColorBrushTest, APenBorrowsItsBrush) {
  // The pen borrows: destroying the pen leaves the brush usable.
  SolidColorBrush brush(kOrange);
  {
    const Pen pen(&brush, 1.0f);
    EXPECT_EQ(&brush, pen.GetBrush());
  }
  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("ctx", log);
  const Pen again(&brush, 3.0f);
  Pen::DrawLine(&again, context, Point{0, 0}, Point{1, 1});
  EXPECT_EQ((std::vector<std::string>{"ctx line 0,0 -> 1,1 / 3 colour 0.75,1,0.5,0.25"}), log);
}

}  // namespace Tovi::solid_color_brush_test
