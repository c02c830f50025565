#include "Component/source/Tovi/Media/Pen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace {

using Tovi::Point;
using Tovi::Media::Pen;

// Records each line as "from -> to / thickness".
class RecordingBrush final : public Tovi::Media::Brush {
 public:
  void DrawLine(Tovi::DrawingContext&, const Point& from, const Point& to, float thickness) override {
    lines.push_back(Tovi::Test::FormatFloats({from.x, from.y}) + " -> " +
                    Tovi::Test::FormatFloats({to.x, to.y}) + " / " + Tovi::Test::FormatFloats({thickness}));
  }
  std::vector<std::string> lines;
};

TEST(PenTest, DrawsThroughItsBrushOnly) {
  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("pen", log);
  RecordingBrush brush;
  const Pen withBrush(&brush, 2.5f);
  const Pen withoutBrush(nullptr, 2.5f);

  Pen::DrawLine(nullptr, context, Point{0, 0}, Point{1, 1});
  Pen::DrawLine(&withoutBrush, context, Point{0, 0}, Point{1, 1});
  EXPECT_TRUE(brush.lines.empty()) << "no pen or no brush: nothing drawn";

  Pen::DrawLine(&withBrush, context, Point{1, 2}, Point{30, 2});
  EXPECT_EQ((std::vector<std::string>{"1,2 -> 30,2 / 2.5"}), brush.lines);
  EXPECT_TRUE(log.empty()) << "the pen itself sends nothing to the context";
}

}  // namespace
