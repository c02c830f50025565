#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::Orientation;
using Tovi::Size;
using Tovi::Thickness;
using Tovi::Controls::StackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;

class StackLeaf final : public ProbeElement {
 public:
  explicit StackLeaf(Size size = {}) { content = size; }
};

Rect PlacedRect(const FrameworkElement& element) {
  return Rect{element.GetVisualOffset().x, element.GetVisualOffset().y, element.GetActualWidth(),
              element.GetActualHeight()};
}

void ExpectSameRect(const Rect& expected, const Rect& actual, const std::string& name) {
  EXPECT_FLOAT_EQ(expected.x, actual.x) << name;
  EXPECT_FLOAT_EQ(expected.y, actual.y) << name;
  EXPECT_FLOAT_EQ(expected.width, actual.width) << name;
  EXPECT_FLOAT_EQ(expected.height, actual.height) << name;
}

// The viewer side of scrolling: the viewport it last showed and how often
// it was asked to refresh.
class OwnerDouble final : public Tovi::Controls::IScrollOwner {
 public:
  float GetViewportWidth() const override { return viewport.width; }
  float GetViewportHeight() const override { return viewport.height; }
  void InvalidateScrollInfo() override { ++invalidations; }

  Size viewport{};
  int invalidations = 0;
};

// Records the rectangles its descendants ask to see, in its own coordinates.
class ViewerDouble final : public ProbeElement {
 public:
  void BringIntoView(const Rect& rect) override { requests.push_back(rect); }
  std::vector<Rect> requests;
};

class StackPanelTest : public Tovi::Test::LayoutFixture {
 protected:
  void TearDown() override {
    Tovi::InstallFocusAnchorHooks(*context_, Tovi::FocusAnchorHooks{});
    LayoutFixture::TearDown();
  }
};

// --- layout by the frame pass ---

// Panel 200 x 100; children a 30 x 50, a Collapsed 40 x 40, m 40 x 20 with
// margins 2, 3, 4, 5 (so 46 x 28 with them), c 60 x 50.
TEST_F(StackPanelTest, StacksAlongItsOrientation) {
  const struct {
    const char* name;
    Orientation orientation;
    Rect a, m, c;
    Size extent;
  } cases[] = {
      {"Vertical: full width, desired heights",
       Orientation::Vertical,
       {0, 0, 200, 50},
       {2, 53, 194, 20},
       {0, 78, 200, 50},
       {60, 128}},
      {"Horizontal: desired widths, full height",
       Orientation::Horizontal,
       {0, 0, 30, 100},
       {32, 3, 40, 92},
       {76, 0, 60, 100},
       {136, 50}},
  };
  for (const auto& item : cases) {
    StackPanel panel;
    StackLeaf a{{30, 50}}, hidden{{40, 40}}, m{{40, 20}}, c{{60, 50}};
    for (StackLeaf* leaf : {&a, &hidden, &m, &c}) {
      panel.GetChildren().Add(*leaf);
    }
    hidden.SetVisibility(Tovi::Visibility::Collapsed);
    m.SetMargin(Thickness{2, 3, 4, 5});
    panel.SetOrientation(item.orientation);
    Show(panel, {200, 100});

    ExpectSameRect(item.a, PlacedRect(a), std::string(item.name) + ": a");
    ExpectSameRect(item.m, PlacedRect(m), std::string(item.name) + ": m inside its margins");
    ExpectSameRect(item.c, PlacedRect(c), std::string(item.name) + ": c after the Collapsed child and m");
    EXPECT_FLOAT_EQ(0.0f, hidden.GetDesiredSize().width) << item.name << ": Collapsed measures 0 by 0";
    EXPECT_FLOAT_EQ(0.0f, hidden.GetActualHeight()) << item.name;
    EXPECT_FLOAT_EQ(item.extent.width, panel.GetExtentWidth()) << item.name;
    EXPECT_FLOAT_EQ(item.extent.height, panel.GetExtentHeight()) << item.name;
    const bool vertical = item.orientation == Orientation::Vertical;
    EXPECT_FLOAT_EQ(vertical ? 200.0f : Tovi::kInfiniteLength, a.lastConstraint.width) << item.name;
    EXPECT_FLOAT_EQ(vertical ? Tovi::kInfiniteLength : 100.0f, a.lastConstraint.height) << item.name;
  }
}

// A window 100 high with three children 50 high: desires 150, children at
// 0, 50 and 100 (the last one outside the window).
TEST_F(StackPanelTest, DesiresItsWholeStackBeyondTheAvailableSize) {
  StackPanel panel;
  StackLeaf a{{20, 50}}, b{{20, 50}}, c{{20, 50}};
  for (StackLeaf* leaf : {&a, &b, &c}) {
    panel.GetChildren().Add(*leaf);
  }
  const Size desired = panel.MeasureOverride(Size{80, 100});
  EXPECT_FLOAT_EQ(20.0f, desired.width);
  EXPECT_FLOAT_EQ(150.0f, desired.height) << "not limited to the available height";
  Show(panel, {80, 100});
  ExpectSameRect({0, 100, 80, 50}, PlacedRect(c), "c below the window");
}

// Tells a shared log when it is measured.
class LoggingLeaf final : public ProbeElement {
 public:
  LoggingLeaf(Size size, std::vector<const FrameworkElement*>& log) : log_(log) { content = size; }
  Size MeasureOverride(const Size& constraint) override {
    log_.push_back(this);
    return ProbeElement::MeasureOverride(constraint);
  }

 private:
  std::vector<const FrameworkElement*>& log_;
};

TEST_F(StackPanelTest, ArrangesByItemIndexButMeasuresInAddedOrder) {
  std::vector<const FrameworkElement*> measured;
  StackPanel panel;
  LoggingLeaf a{{10, 10}, measured}, b{{10, 20}, measured}, c{{10, 30}, measured};
  for (LoggingLeaf* leaf : {&a, &b, &c}) {
    panel.GetChildren().Add(*leaf);
  }
  StackPanel::SetItemIndex(a, 2);
  StackPanel::SetItemIndex(b, 1);
  Show(panel, {50, 100});
  ExpectSameRect({0, 0, 50, 30}, PlacedRect(c), "c: no index sorts as 0");
  ExpectSameRect({0, 30, 50, 20}, PlacedRect(b), "b: index 1");
  ExpectSameRect({0, 50, 50, 10}, PlacedRect(a), "a: index 2");
  EXPECT_EQ((std::vector<const FrameworkElement*>{&a, &b, &c}), measured);
}

// Children of equal item index keep the order in which they joined, however
// many there are (beyond the few a layout walk copies in place too).
TEST_F(StackPanelTest, ChildrenOfEqualIndexStackInTheOrderTheyJoined) {
  const struct {
    const char* name;
    int count;
    int lastIndex;  // the item index of the last child; the others have none
  } cases[] = {
      {"three, no item records", 3, 0},
      {"sixteen, no item records", 16, 0},
      {"forty, no item records", 40, 0},
      {"forty, the last indexed first of all", 40, -1},
      {"forty, the last indexed after the rest", 40, 1},
  };
  for (const auto& item : cases) {
    StackPanel panel;
    std::vector<std::unique_ptr<StackLeaf>> leaves;
    for (int index = 0; index < item.count; ++index) {
      leaves.push_back(std::make_unique<StackLeaf>(Size{10.0f, static_cast<float>(1 + index % 3)}));
      panel.GetChildren().Add(*leaves.back());
    }
    StackLeaf& last = *leaves.back();
    if (item.lastIndex != 0) {
      StackPanel::SetItemIndex(last, item.lastIndex);
    }
    Show(panel, {50, 500});
    float top = item.lastIndex < 0 ? last.content.height : 0.0f;
    for (int index = 0; index + 1 < item.count; ++index) {
      const StackLeaf& leaf = *leaves[static_cast<std::size_t>(index)];
      ExpectSameRect({0, top, 50, leaf.content.height}, PlacedRect(leaf),
                     std::string(item.name) + ": child " + std::to_string(index));
      top += leaf.content.height;
    }
    const float lastTop = item.lastIndex < 0 ? 0.0f : top;
    ExpectSameRect({0, lastTop, 50, last.content.height}, PlacedRect(last),
                   std::string(item.name) + ": last");
    StackPanel::ClearItemInfo(last);
  }
}

TEST_F(StackPanelTest, OrientationTextAndChangeRelayout) {
  StackPanel panel;
  StackLeaf a{{10, 20}}, b{{10, 20}};
  panel.GetChildren().Add(a);
  panel.GetChildren().Add(b);
  Show(panel, {100, 100});
  ExpectSameRect({0, 20, 100, 20}, PlacedRect(b), "Vertical by default");

  Utf8String text;
  ASSERT_TRUE(panel.GetValueAsString("orientation", text));
  EXPECT_STREQ("Vertical", text.GetBuffer());
  EXPECT_TRUE(panel.SetValueFromString("Orientation", Utf8String("HORIZONTAL"), Tovi::Local));
  EXPECT_EQ(Orientation::Horizontal, panel.LogicalOrientation());
  EXPECT_TRUE(panel.HasLogicalOrientation());
  EXPECT_TRUE(panel.IsMeasureQueued()) << "a new orientation measures again";
  Tovi::UpdateFrame();
  ExpectSameRect({10, 0, 10, 100}, PlacedRect(b), "beside a after the next pass");
  EXPECT_STREQ("StackPanel", panel.GetToviStyleControlName().GetBuffer());
}

// A child growing from 20 to 35 high moves the children after it at the
// next pass, whether the panel sizes itself or not.
TEST_F(StackPanelTest, AGrowingChildMovesTheLaterOnes) {
  const struct {
    const char* name;
    bool fixedSize;
  } cases[] = {{"panel of a fixed size", true}, {"panel sized by its children", false}};
  for (const auto& item : cases) {
    StackPanel panel;
    StackLeaf a{{10, 20}}, b{{10, 20}};
    panel.GetChildren().Add(a);
    panel.GetChildren().Add(b);
    Show(panel, {100, 100});
    if (!item.fixedSize) {
      panel.SetWidth(Tovi::kAutoLength);
      panel.SetHeight(Tovi::kAutoLength);
      Tovi::UpdateFrame();
    }
    ExpectSameRect({0, 20, item.fixedSize ? 100.0f : 10.0f, 20}, PlacedRect(b),
                   std::string(item.name) + ": before");
    a.content = Size{10, 35};
    a.InvalidateMeasure();
    Tovi::UpdateFrame();
    ExpectSameRect({0, 35, item.fixedSize ? 100.0f : 10.0f, 20}, PlacedRect(b),
                   std::string(item.name) + ": after");
  }
}

// --- scroll information ---

using Move = void (StackPanel::*)();

// A vertical panel of three 100-high children shown 100 high: extent 300,
// viewport 100, so offsets run 0 .. 200.
TEST_F(StackPanelTest, VerticalMovesClampAtBothEnds) {
  const struct {
    const char* name;
    float start;
    Move move;
    float expected;
  } cases[] = {
      {"line down", 0, &StackPanel::LineDown, 8},
      {"line up from 20", 20, &StackPanel::LineUp, 12},
      {"line up at the top", 0, &StackPanel::LineUp, 0},
      {"line down at the end", 200, &StackPanel::LineDown, 200},
      {"line down just before the end", 196, &StackPanel::LineDown, 200},
      {"wheel down", 0, &StackPanel::MouseWheelDown, 8},
      {"wheel up", 8, &StackPanel::MouseWheelUp, 0},
      {"page down", 0, &StackPanel::PageDown, 100},
      {"page down near the end", 150, &StackPanel::PageDown, 200},
      {"page up near the top", 50, &StackPanel::PageUp, 0},
      {"page up", 150, &StackPanel::PageUp, 50},
  };
  for (const auto& item : cases) {
    StackPanel panel;
    StackLeaf a{{40, 100}}, b{{60, 100}}, c{{40, 100}};
    for (StackLeaf* leaf : {&a, &b, &c}) {
      panel.GetChildren().Add(*leaf);
    }
    OwnerDouble owner;
    panel.SetScrollOwner(&owner);
    Show(panel, {100, 100});
    owner.viewport = Size{100, 100};
    panel.SetViewportWidth(100);
    panel.SetViewportHeight(100);
    panel.SetVerticalOffset(item.start);
    ASSERT_FLOAT_EQ(item.start, panel.GetVerticalOffset()) << item.name;
    (panel.*item.move)();
    EXPECT_FLOAT_EQ(item.expected, panel.GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(0.0f, panel.GetHorizontalOffset()) << item.name << ": extent width 60 fits";
  }
}

// A horizontal panel of children 50, 100 and 150 wide shown 120 wide:
// extent 300, offsets run 0 .. 180.
TEST_F(StackPanelTest, HorizontalMovesClampAtBothEnds) {
  const struct {
    const char* name;
    float start;
    Move move;
    float expected;
  } cases[] = {
      {"line right", 0, &StackPanel::LineRight, 8},
      {"line left at the start", 4, &StackPanel::LineLeft, 0},
      {"wheel right", 16, &StackPanel::MouseWheelRight, 24},
      {"wheel left", 16, &StackPanel::MouseWheelLeft, 8},
      {"page right", 10, &StackPanel::PageRight, 130},
      {"page right past the end", 100, &StackPanel::PageRight, 180},
      {"page left past the start", 100, &StackPanel::PageLeft, 0},
      {"line right at the end", 180, &StackPanel::LineRight, 180},
  };
  for (const auto& item : cases) {
    StackPanel panel;
    panel.SetOrientation(Orientation::Horizontal);
    StackLeaf a{{50, 10}}, b{{100, 10}}, c{{150, 10}};
    for (StackLeaf* leaf : {&a, &b, &c}) {
      panel.GetChildren().Add(*leaf);
    }
    OwnerDouble owner;
    panel.SetScrollOwner(&owner);
    Show(panel, {120, 40});
    owner.viewport = Size{120, 40};
    panel.SetViewportWidth(120);
    panel.SetViewportHeight(40);
    panel.SetHorizontalOffset(item.start);
    ASSERT_FLOAT_EQ(item.start, panel.GetHorizontalOffset()) << item.name;
    (panel.*item.move)();
    EXPECT_FLOAT_EQ(item.expected, panel.GetHorizontalOffset()) << item.name;
  }
}

TEST_F(StackPanelTest, ExtentViewportAndOwnerNotices) {
  StackPanel panel;
  StackLeaf a{{40, 100}}, b{{60, 100}};
  panel.GetChildren().Add(a);
  panel.GetChildren().Add(b);
  OwnerDouble owner;
  panel.SetScrollOwner(&owner);
  EXPECT_EQ(&owner, panel.ScrollOwner());
  Show(panel, {100, 50});
  EXPECT_FLOAT_EQ(200.0f, panel.GetExtentHeight());
  EXPECT_FLOAT_EQ(60.0f, panel.GetExtentWidth());
  EXPECT_EQ(2, owner.invalidations) << "extent height, then extent width";

  panel.SetViewportHeight(50);
  panel.SetViewportWidth(100);
  EXPECT_FLOAT_EQ(50.0f, panel.GetViewportHeight());
  EXPECT_FLOAT_EQ(100.0f, panel.GetViewportWidth());
  EXPECT_EQ(4, owner.invalidations);
  panel.SetViewportHeight(50);
  EXPECT_EQ(4, owner.invalidations) << "an equal viewport tells nothing";

  owner.viewport = Size{100, 50};
  panel.SetVerticalOffset(30);
  EXPECT_EQ(5, owner.invalidations);
  panel.SetVerticalOffset(30);
  EXPECT_EQ(5, owner.invalidations) << "an equal offset tells nothing";
  panel.LineUp();
  panel.LineUp();
  panel.LineUp();
  panel.LineUp();
  EXPECT_FLOAT_EQ(0.0f, panel.GetVerticalOffset());
  panel.LineUp();
  EXPECT_EQ(9, owner.invalidations) << "clamped at 0: the fifth step changes nothing";

  // The offsets clamp against the owner's viewport, not the panel's own.
  const struct {
    const char* name;
    Size ownerViewport;
    float request;
    float expected;
  } cases[] = {
      {"extent fits the viewport", {100, 200}, 50, 0},
      {"extent within a larger viewport", {100, 400}, 120, 0},
      {"owner not laid out: viewport 0", {0, 0}, 50, 0},
      {"negative request", {100, 50}, -20, 0},
      {"beyond the end", {100, 50}, 1000, 150},
      {"inside", {100, 50}, 75, 75},
  };
  for (const auto& item : cases) {
    owner.viewport = item.ownerViewport;
    panel.SetVerticalOffset(item.request);
    EXPECT_FLOAT_EQ(item.expected, panel.GetVerticalOffset()) << item.name;
  }
  panel.SetScrollOwner(nullptr);
}

TEST_F(StackPanelTest, WithoutAnOwnerOffsetsAreStoredAsGiven) {
  StackPanel panel;
  EXPECT_EQ(nullptr, panel.ScrollOwner());
  panel.SetVerticalOffset(-20);
  panel.SetHorizontalOffset(5000);
  EXPECT_FLOAT_EQ(-20.0f, panel.GetVerticalOffset());
  EXPECT_FLOAT_EQ(5000.0f, panel.GetHorizontalOffset());
  panel.LineUp();
  EXPECT_FLOAT_EQ(-28.0f, panel.GetVerticalOffset()) << "a line is 8 whatever the sizes";

  EXPECT_TRUE(panel.GetCanHorizontallyScroll());
  EXPECT_TRUE(panel.GetCanVerticallyScroll());
  panel.SetCanVerticallyScroll(false);
  EXPECT_FALSE(panel.GetCanVerticallyScroll());

  const Rect seen = panel.MakeVisible(&panel, Rect{0, 500, 10, 10});
  ExpectSameRect(Rect{}, seen, "MakeVisible answers the empty rectangle");
  EXPECT_FLOAT_EQ(-28.0f, panel.GetVerticalOffset()) << "and scrolls nothing";
}

// A subclass that changes the line step changes the wheel step with it.
class WideStepPanel final : public StackPanel {
 public:
  void LineDown() override { SetVerticalOffset(GetVerticalOffset() + 20); }
};

TEST_F(StackPanelTest, WheelStepsFollowReplacedLineSteps) {
  WideStepPanel panel;
  panel.MouseWheelDown();
  EXPECT_FLOAT_EQ(20.0f, panel.GetVerticalOffset());
  panel.MouseWheelUp();
  EXPECT_FLOAT_EQ(12.0f, panel.GetVerticalOffset());
}

// --- bringing the focused child into view ---

// A viewer 200 x 100 showing a panel of three 50-high children: c lies
// below the viewport, at 100 .. 150.
TEST_F(StackPanelTest, FocusInsideBringsTheFocusedChildIntoView) {
  const struct {
    const char* name;
    bool anchorShown;
    bool panelFocusWithin;
    std::vector<Rect> expected;
  } cases[] = {
      {"anchor shown: c's bounds in the viewer", true, true, {Rect{0, 100, 200, 50}}},
      {"anchor hidden: nothing", false, true, {}},
      {"focus not within the panel: nothing", true, false, {}},
  };
  for (const auto& item : cases) {
    ViewerDouble viewer;
    StackPanel panel;
    StackLeaf a{{20, 50}}, b{{20, 50}}, c{{20, 50}};
    for (StackLeaf* leaf : {&a, &b, &c}) {
      panel.GetChildren().Add(*leaf);
    }
    Tovi::Test::Nest(viewer, panel);
    Show(viewer, {200, 100});
    ASSERT_FLOAT_EQ(100.0f, c.GetVisualOffset().y) << item.name;

    const bool shown = item.anchorShown;
    Tovi::FocusAnchorHooks hooks;
    hooks.isAnchorShown = [shown] { return shown; };
    Tovi::InstallFocusAnchorHooks(*context_, std::move(hooks));
    c.SetIsKeyboardFocusWithin(true, Tovi::Internal);
    if (item.panelFocusWithin) {
      panel.SetIsKeyboardFocusWithin(true, Tovi::Internal);
    } else {
      panel.SetIsKeyboardFocusWithin(true, Tovi::Internal);
      viewer.requests.clear();
      panel.SetIsKeyboardFocusWithin(false, Tovi::Internal);
    }
    ASSERT_EQ(item.expected.size(), viewer.requests.size()) << item.name;
    for (std::size_t index = 0; index < item.expected.size(); ++index) {
      ExpectSameRect(item.expected[index], viewer.requests[index], item.name);
    }
    Tovi::InstallFocusAnchorHooks(*context_, Tovi::FocusAnchorHooks{});
  }
}

}  // namespace
