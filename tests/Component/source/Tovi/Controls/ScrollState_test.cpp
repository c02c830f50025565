#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/ScrollState.h"

namespace {

using Tovi::Size;
using Tovi::Controls::ClampScrollOffset;
using Tovi::Controls::ScrollState;

class StateOwnerDouble final : public Tovi::Controls::IScrollOwner {
 public:
  float GetViewportWidth() const override { return viewport.width; }
  float GetViewportHeight() const override { return viewport.height; }
  void InvalidateScrollInfo() override { ++invalidations; }

  Size viewport{};
  int invalidations = 0;
};

// The smallest holder of the state: writes the extent as a panel's measure
// would.
class ScrollingBlock final : public ScrollState {
 public:
  void SetExtent(const Size& extent) {
    SetExtentHeight(extent.height);
    SetExtentWidth(extent.width);
  }
};

struct ScrollClampCase {
  std::string name;
  float offset;
  float extent;
  float viewport;
  float expected;
};

TEST(ScrollStateTest, ClampKeepsTheOffsetInsideTheScrollableLength) {
  const ScrollClampCase cases[] = {
      {"inside", 30.0f, 100.0f, 40.0f, 30.0f},
      {"negative", -5.0f, 100.0f, 40.0f, 0.0f},
      {"past the end", 80.0f, 100.0f, 40.0f, 60.0f},
      {"exactly the end", 60.0f, 100.0f, 40.0f, 60.0f},
      {"viewport not laid out", 30.0f, 100.0f, 0.0f, 0.0f},
      {"viewport holds the extent", 30.0f, 100.0f, 100.0f, 0.0f},
      {"viewport larger than the extent", 30.0f, 100.0f, 150.0f, 0.0f},
      {"zero", 0.0f, 100.0f, 40.0f, 0.0f},
  };
  for (const ScrollClampCase& c : cases) {
    EXPECT_FLOAT_EQ(c.expected, ClampScrollOffset(c.offset, c.extent, c.viewport)) << c.name;
  }
}

TEST(ScrollStateTest, WithoutAnOwnerOffsetsAreStoredAsGiven) {
  ScrollingBlock block;
  block.SetVerticalOffset(-12.0f);
  block.SetHorizontalOffset(500.0f);
  EXPECT_FLOAT_EQ(-12.0f, block.GetVerticalOffset());
  EXPECT_FLOAT_EQ(500.0f, block.GetHorizontalOffset());
}

struct ScrollStepCase {
  std::string name;
  void (ScrollState::*step)();
  float horizontal;
  float vertical;
};

TEST(ScrollStateTest, StepsMoveByALineOrAViewportAndStayClamped) {
  // Start at (20, 20) in an extent of 200 x 300 shown through 50 x 60.
  const ScrollStepCase cases[] = {
      {"line down", &ScrollState::LineDown, 20.0f, 28.0f},
      {"line up", &ScrollState::LineUp, 20.0f, 12.0f},
      {"line right", &ScrollState::LineRight, 28.0f, 20.0f},
      {"line left", &ScrollState::LineLeft, 12.0f, 20.0f},
      {"wheel down", &ScrollState::MouseWheelDown, 20.0f, 28.0f},
      {"wheel up", &ScrollState::MouseWheelUp, 20.0f, 12.0f},
      {"wheel right", &ScrollState::MouseWheelRight, 28.0f, 20.0f},
      {"wheel left", &ScrollState::MouseWheelLeft, 12.0f, 20.0f},
      {"page down", &ScrollState::PageDown, 20.0f, 80.0f},
      {"page up", &ScrollState::PageUp, 20.0f, 0.0f},
      {"page right", &ScrollState::PageRight, 70.0f, 20.0f},
      {"page left", &ScrollState::PageLeft, 0.0f, 20.0f},
  };
  for (const ScrollStepCase& c : cases) {
    StateOwnerDouble owner;
    owner.viewport = Size{50.0f, 60.0f};
    ScrollingBlock block;
    block.SetScrollOwner(&owner);
    block.SetExtent(Size{200.0f, 300.0f});
    block.SetViewportWidth(50.0f);
    block.SetViewportHeight(60.0f);
    block.SetHorizontalOffset(20.0f);
    block.SetVerticalOffset(20.0f);
    (block.*c.step)();
    EXPECT_FLOAT_EQ(c.horizontal, block.GetHorizontalOffset()) << c.name;
    EXPECT_FLOAT_EQ(c.vertical, block.GetVerticalOffset()) << c.name;
  }
}

TEST(ScrollStateTest, OnlyAStoredChangeTellsTheOwner) {
  StateOwnerDouble owner;
  owner.viewport = Size{50.0f, 60.0f};
  ScrollingBlock block;
  block.SetScrollOwner(&owner);

  block.SetExtent(Size{200.0f, 300.0f});
  EXPECT_EQ(2, owner.invalidations) << "both extent lengths changed";
  block.SetExtent(Size{200.0f, 300.0f});
  EXPECT_EQ(2, owner.invalidations) << "same extent";

  block.SetViewportHeight(60.0f);
  block.SetViewportHeight(60.0f);
  EXPECT_EQ(3, owner.invalidations) << "viewport once";

  block.SetVerticalOffset(-10.0f);
  EXPECT_EQ(3, owner.invalidations) << "clamped to the stored 0";
  block.SetVerticalOffset(1000.0f);
  EXPECT_EQ(4, owner.invalidations) << "clamped to the end";
  EXPECT_FLOAT_EQ(240.0f, block.GetVerticalOffset());

  block.SetScrollOwner(nullptr);
  block.SetVerticalOffset(5.0f);
  EXPECT_EQ(4, owner.invalidations) << "no owner, nobody told";
}

TEST(ScrollStateTest, MakeVisibleScrollsNothing) {
  ScrollingBlock block;
  const Tovi::RectTemplate<float> shown = block.MakeVisible(nullptr, {10.0f, 20.0f, 30.0f, 40.0f});
  EXPECT_FLOAT_EQ(0.0f, shown.x);
  EXPECT_FLOAT_EQ(0.0f, shown.y);
  EXPECT_FLOAT_EQ(0.0f, shown.width);
  EXPECT_FLOAT_EQ(0.0f, shown.height);
  EXPECT_FLOAT_EQ(0.0f, block.GetVerticalOffset());
}

}  // namespace
