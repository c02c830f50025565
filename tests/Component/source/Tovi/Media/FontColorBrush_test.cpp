#include "Component/source/Tovi/Media/FontColorBrush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/Media/SolidColorBrush.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::font_color_brush_test {

using Tovi::Point;
using Tovi::Media::Color;
using Tovi::Media::FontColorBrush;
using Tovi::Media::SolidColorBrush;
using Rect = Tovi::RectTemplate<float>;

constexpr Color kText{1.0f, 0.5f, 0.25f, 0.75f};
constexpr Color kEdge{0.5f, 0.0f, 0.0f, 0.0f};
constexpr Color kNoEdge{0.0f, 1.0f, 1.0f, 1.0f};  // alpha 0: no edge whatever the rest

TEST(FontColorBrushTest, LinesGetAnEdgeOnlyWhenItShowsAndHasRoom) {
  const struct {
    const char* name;
    Color edge;
    float thickness;
    std::vector<std::string> expected;
  } cases[] = {
      {"thick enough: the edge, then the colour two units thinner",
       kEdge,
       5.0f,
       {"ctx line 0,0 -> 10,0 / 5 colour 0.5,0,0,0", "ctx line 0,0 -> 10,0 / 3 colour 1,0.5,0.25,0.75"}},
      {"exactly three: the colour one unit thick inside the edge",
       kEdge,
       3.0f,
       {"ctx line 0,0 -> 10,0 / 3 colour 0.5,0,0,0", "ctx line 0,0 -> 10,0 / 1 colour 1,0.5,0.25,0.75"}},
      {"two is too thin for an edge: drawn once",
       kEdge,
       2.0f,
       {"ctx line 0,0 -> 10,0 / 2 colour 1,0.5,0.25,0.75"}},
      {"an edge of alpha 0 is no edge", kNoEdge, 5.0f, {"ctx line 0,0 -> 10,0 / 5 colour 1,0.5,0.25,0.75"}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::CallLog log;
    Tovi::Test::RecordingContext context("ctx", log);
    FontColorBrush brush(kText, item.edge);
    brush.DrawLine(context, Point{0, 0}, Point{10, 0}, item.thickness);
    EXPECT_EQ(item.expected, log);
  }
}

TEST(FontColorBrushTest, RectanglesGetAnEdgeOneUnitWideAllRound) {
  const struct {
    const char* name;
    Color edge;
    std::vector<std::string> expected;
  } cases[] = {
      {"the edge fills the whole, the colour the inside",
       kEdge,
       {"ctx rectangle 4,5,60,20 colour 0.5,0,0,0", "ctx rectangle 5,6,58,18 colour 1,0.5,0.25,0.75"}},
      {"an edge of alpha 0: the colour alone", kNoEdge, {"ctx rectangle 4,5,60,20 colour 1,0.5,0.25,0.75"}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::CallLog log;
    Tovi::Test::RecordingContext context("ctx", log);
    FontColorBrush brush(kText, item.edge);
    brush.FillRectangle(context, Rect{4, 5, 60, 20});
    EXPECT_EQ(item.expected, log);
  }
}

// Texts go to the context once, in a 10000 by 10000 extent, with the
// brush's edge colour: all zeros for a solid brush, the edge colour (even
// of alpha 0) for a font colour brush; the plain brush draws nothing.
TEST(FontColorBrushTest, TextsCarryTheColourAndTheEdgeColour) {
  const Tovi::Media::FormattedText run(Yorb::Misc::Utf8String("Ok"), Tovi::Media::TextFormat(), nullptr);
  FontColorBrush edged(kText, kEdge);
  FontColorBrush unedged(kText, kNoEdge);
  SolidColorBrush solid(kText);
  Tovi::Media::Brush plain;
  const struct {
    const char* name;
    Tovi::Media::Brush* brush;
    std::vector<std::string> expected;
  } cases[] = {
      {"font colour brush with an edge",
       &edged,
       {"ctx text 3,4 in 10000,10000 colour 1,0.5,0.25,0.75 edge 0.5,0,0,0"}},
      {"font colour brush with an edge of alpha 0",
       &unedged,
       {"ctx text 3,4 in 10000,10000 colour 1,0.5,0.25,0.75 edge 0,1,1,1"}},
      {"solid brush", &solid, {"ctx text 3,4 in 10000,10000 colour 1,0.5,0.25,0.75 edge 0,0,0,0"}},
      {"plain brush", &plain, {}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::CallLog log;
    Tovi::Test::RecordingContext context("ctx", log);
    item.brush->DrawText(context, run, Point{3, 4});
    EXPECT_EQ(item.expected, log);
    EXPECT_EQ(context.lastText, item.expected.empty() ? nullptr : &run) << "the run itself is handed on";
  }
}

TEST(FontColorBrushTest, WithoutAnEdgeItDrawsExactlyAsASolidBrush) {
  Tovi::Test::CallLog fontLog;
  Tovi::Test::RecordingContext fontContext("ctx", fontLog);
  Tovi::Test::CallLog solidLog;
  Tovi::Test::RecordingContext solidContext("ctx", solidLog);
  FontColorBrush font(kText, kNoEdge);
  SolidColorBrush solid(kText);
  for (const float thickness : {0.0f, 1.0f, 3.0f, 8.0f}) {
    font.DrawLine(fontContext, Point{1, 1}, Point{2, 9}, thickness);
    solid.DrawLine(solidContext, Point{1, 1}, Point{2, 9}, thickness);
  }
  font.FillRectangle(fontContext, Rect{0, 0, 1, 1});
  solid.FillRectangle(solidContext, Rect{0, 0, 1, 1});
  EXPECT_EQ(solidLog, fontLog);
}

}  // namespace Tovi::font_color_brush_test
