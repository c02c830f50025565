#include "Component/source/Tovi/Controls/ScrollContentPresenter.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::scroll_content_presenter_test {

using Tovi::FrameworkElement;
using Tovi::HorizontalAlignment;
using Tovi::Size;
using Tovi::VerticalAlignment;
using Tovi::Controls::ScrollContentPresenter;
using Tovi::Controls::StackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

class ScrolledLeaf final : public ProbeElement {
 public:
  explicit ScrolledLeaf(Size size = {}) { content = size; }
  Size MeasureOverride(const Size& constraint) override {
    ++measures;
    return ProbeElement::MeasureOverride(constraint);
  }
  int measures = 0;
};

// The viewer side: how often it was asked to refresh (its own viewport is
// not what the presenter clamps against).
class OwnerDouble final : public Tovi::Controls::IScrollOwner {
 public:
  float GetViewportWidth() const override { return 0.0f; }
  float GetViewportHeight() const override { return 0.0f; }
  void InvalidateScrollInfo() override { ++invalidations; }
  int invalidations = 0;
};

class ScrollContentPresenterTest : public Tovi::Test::LayoutFixture {};

// --- a plain content, scrolled by the presenter ---

// A 300 x 1000 content in a 300 x 200 presenter.
TEST_F(ScrollContentPresenterTest, TallContentIsTheExtentAndIsPlacedAtTheOffsets) {
  const struct {
    const char* name;
    float horizontal, vertical;
    Rect expected;
  } cases[] = {
      {"no offsets", 0, 0, {0, 0, 300, 1000}},
      {"VerticalOffset -150: the top 150 above the presenter's", 0, -150, {0, -150, 300, 1000}},
      {"HorizontalOffset -20", -20, 0, {-20, 0, 300, 1000}},
  };
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    ScrolledLeaf content{{300, 1000}};
    presenter.SetContent(&content, false);
    Show(presenter, {300, 200});
    presenter.SetHorizontalOffsetValue(item.horizontal);
    presenter.SetVerticalOffsetValue(item.vertical);
    EXPECT_TRUE(item.horizontal == 0 && item.vertical == 0 ? true : presenter.IsArrangeQueued())
        << item.name << ": a new offset arranges again";
    Tovi::UpdateFrame();
    EXPECT_FLOAT_EQ(1000.0f, presenter.GetExtentHeightValue()) << item.name;
    EXPECT_FLOAT_EQ(300.0f, presenter.GetExtentWidthValue()) << item.name;
    EXPECT_FLOAT_EQ(200.0f, presenter.GetViewportHeight()) << item.name;
    EXPECT_FLOAT_EQ(300.0f, presenter.GetViewportWidth()) << item.name;
    ExpectRect(item.expected, Placed(content), item.name);
    ExpectRect({0, 0, 300, 200}, Placed(presenter),
               std::string(item.name) + ": the presenter keeps its size");
    const Size desired = presenter.MeasureOverride(Size{300, 200});
    EXPECT_FLOAT_EQ(1000.0f, desired.height) << item.name << ": the content's whole height";
  }
}

// A 50 x 20 content in a 200 x 100 presenter whose content alignments are
// centred: it is measured once, sized by stretching, placed at the offsets.
TEST_F(ScrollContentPresenterTest, SmallContentIsPlacedAtTheOffsetsNotByTheAlignments) {
  const struct {
    const char* name;
    HorizontalAlignment ownX;
    VerticalAlignment ownY;
    Rect expected;
  } cases[] = {
      {"its own size, at the offsets", HorizontalAlignment::Left, VerticalAlignment::Top, {-10, 0, 50, 20}},
      {"stretching itself: the whole area",
       HorizontalAlignment::Stretch,
       VerticalAlignment::Stretch,
       {-10, 0, 200, 100}},
  };
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    ScrolledLeaf content{{50, 20}};
    content.SetHorizontalAlignment(item.ownX);
    content.SetVerticalAlignment(item.ownY);
    presenter.SetContent(&content, false);
    presenter.SetHorizontalContentAlignment(HorizontalAlignment::Center);
    presenter.SetVerticalContentAlignment(VerticalAlignment::Center);
    presenter.SetHorizontalOffsetValue(-10);
    Show(presenter, {200, 100});
    ExpectRect(item.expected, Placed(content), item.name);
    EXPECT_EQ(1, content.measures) << item.name << ": it fits, so one measure";
    EXPECT_FLOAT_EQ(50.0f, presenter.GetExtentWidthValue()) << item.name;
  }
}

using Move = void (ScrollContentPresenter::*)();

// The 300 x 1000 content in a 300 x 200 presenter: offsets run 0 .. 800
// down and stay 0 across (the width fits).
TEST_F(ScrollContentPresenterTest, PlainContentMovesClampAndPlaceIt) {
  const struct {
    const char* name;
    float start;
    Move move;
    float expected;
  } cases[] = {
      {"line down", 0, &ScrollContentPresenter::LineDown, 8},
      {"line up at the top", 0, &ScrollContentPresenter::LineUp, 0},
      {"line up", 20, &ScrollContentPresenter::LineUp, 12},
      {"wheel down", 0, &ScrollContentPresenter::MouseWheelDown, 8},
      {"wheel up", 8, &ScrollContentPresenter::MouseWheelUp, 0},
      {"page down", 0, &ScrollContentPresenter::PageDown, 200},
      {"page down near the end", 700, &ScrollContentPresenter::PageDown, 800},
      {"page up near the top", 150, &ScrollContentPresenter::PageUp, 0},
      {"line down at the end", 800, &ScrollContentPresenter::LineDown, 800},
      {"line right: the width fits", 0, &ScrollContentPresenter::LineRight, 0},
      {"page right: the width fits", 0, &ScrollContentPresenter::PageRight, 0},
      {"wheel left: the width fits", 0, &ScrollContentPresenter::MouseWheelLeft, 0},
  };
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    ScrolledLeaf content{{300, 1000}};
    presenter.SetContent(&content, false);
    Show(presenter, {300, 200});
    presenter.SetVerticalOffset(item.start);
    ASSERT_FLOAT_EQ(item.start, presenter.GetVerticalOffset()) << item.name;
    (presenter.*item.move)();
    EXPECT_FLOAT_EQ(item.expected, presenter.GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(0.0f, presenter.GetHorizontalOffset()) << item.name;
    EXPECT_FLOAT_EQ(-item.expected, presenter.GetVerticalOffsetValue())
        << item.name << ": the negative position";
    Tovi::UpdateFrame();
    ExpectRect({0, -item.expected, 300, 1000}, Placed(content), item.name);
  }
}

TEST_F(ScrollContentPresenterTest, PlainContentOffsetRequestsClamp) {
  const struct {
    const char* name;
    Size content;
    float request;
    float expected;
  } cases[] = {
      {"inside", {300, 1000}, 300, 300},
      {"beyond the end", {300, 1000}, 5000, 800},
      {"negative", {300, 1000}, -40, 0},
      {"extent fits the viewport", {300, 150}, 50, 0},
      {"extent equals the viewport", {300, 200}, 50, 0},
  };
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    ScrolledLeaf content{item.content};
    presenter.SetContent(&content, false);
    Show(presenter, {300, 200});
    presenter.SetVerticalOffset(item.request);
    EXPECT_FLOAT_EQ(item.expected, presenter.GetVerticalOffset()) << item.name;
  }
  ScrollContentPresenter unarranged;
  unarranged.SetVerticalOffset(30);
  EXPECT_FLOAT_EQ(0.0f, unarranged.GetVerticalOffset()) << "a viewport of 0 scrolls nothing";
}

TEST_F(ScrollContentPresenterTest, PlainContentTellsTheOwnerOnlyOfChanges) {
  ScrollContentPresenter presenter;
  ScrolledLeaf content{{300, 1000}};
  OwnerDouble owner;
  presenter.SetScrollOwner(&owner);
  EXPECT_EQ(&owner, presenter.ScrollOwner());
  presenter.SetContent(&content, false);
  Show(presenter, {300, 200});
  EXPECT_EQ(2, owner.invalidations) << "the extent at the measure, the viewport at the arrange";
  Tovi::UpdateFrame();
  EXPECT_EQ(2, owner.invalidations) << "an empty pass tells nothing";

  const struct {
    const char* name;
    void (*step)(ScrollContentPresenter&);
    int expected;
  } steps[] = {
      {"an offset", [](ScrollContentPresenter& p) { p.SetVerticalOffset(30); }, 3},
      {"the same offset", [](ScrollContentPresenter& p) { p.SetVerticalOffset(30); }, 3},
      {"a line up", [](ScrollContentPresenter& p) { p.LineUp(); }, 4},
      {"the same viewport", [](ScrollContentPresenter& p) { p.SetViewportHeight(200); }, 4},
      {"a request clamped to the same place", [](ScrollContentPresenter& p) { p.SetHorizontalOffset(50); },
       4},
      {"a new viewport", [](ScrollContentPresenter& p) { p.SetViewportWidth(250); }, 5},
  };
  for (const auto& item : steps) {
    item.step(presenter);
    EXPECT_EQ(item.expected, owner.invalidations) << item.name;
  }
  content.content = Size{300, 1200};
  content.InvalidateMeasure();
  Tovi::UpdateFrame();
  EXPECT_FLOAT_EQ(1200.0f, presenter.GetExtentHeight());
  EXPECT_EQ(7, owner.invalidations) << "a new extent, and the arrange's viewport back to 300";
}

// --- a stack panel scrolling itself ---

// Three 20 x 50 children stacked in a 200 x 100 presenter: extent 150,
// viewport 100, offsets 0 .. 50.
TEST_F(ScrollContentPresenterTest, StackPanelKeepsTheOffsetsAndThePresenterPlacesIt) {
  const struct {
    const char* name;
    float start;
    Move move;
    float expected;
  } cases[] = {
      {"line down", 0, &ScrollContentPresenter::LineDown, 8},
      {"line up at the top", 0, &ScrollContentPresenter::LineUp, 0},
      {"wheel down", 16, &ScrollContentPresenter::MouseWheelDown, 24},
      {"page down past the end", 0, &ScrollContentPresenter::PageDown, 50},
      {"page up", 50, &ScrollContentPresenter::PageUp, 0},
      {"line down at the end", 50, &ScrollContentPresenter::LineDown, 50},
      {"line right: the width fits", 0, &ScrollContentPresenter::LineRight, 0},
  };
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    StackPanel panel;
    ScrolledLeaf a{{20, 50}}, b{{20, 50}}, c{{20, 50}};
    for (ScrolledLeaf* leaf : {&a, &b, &c}) {
      panel.GetChildren().Add(*leaf);
    }
    presenter.SetContent(&panel, false);
    EXPECT_EQ(&panel, dynamic_cast<StackPanel*>(presenter.GetScrollingContent())) << item.name;
    Show(presenter, {200, 100});
    EXPECT_FLOAT_EQ(150.0f, presenter.GetExtentHeight()) << item.name << ": the panel's full desired height";
    EXPECT_FLOAT_EQ(20.0f, presenter.GetExtentWidth()) << item.name;
    EXPECT_FLOAT_EQ(100.0f, presenter.GetViewportHeight()) << item.name;
    EXPECT_FLOAT_EQ(100.0f, panel.GetViewportHeight()) << item.name << ": handed to the panel";
    ExpectRect({0, 0, 200, 150}, Placed(panel), std::string(item.name) + ": never squeezed");

    presenter.SetVerticalOffset(item.start);
    ASSERT_FLOAT_EQ(item.start, panel.GetVerticalOffset()) << item.name;
    (presenter.*item.move)();
    EXPECT_FLOAT_EQ(item.expected, panel.GetVerticalOffset()) << item.name << ": the panel keeps it";
    EXPECT_FLOAT_EQ(item.expected, presenter.GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(-item.expected, presenter.GetVerticalOffsetValue()) << item.name;
    EXPECT_FLOAT_EQ(0.0f, panel.GetHorizontalOffset()) << item.name;
    Tovi::UpdateFrame();
    ExpectRect({0, -item.expected, 200, 150}, Placed(panel), std::string(item.name) + ": placed at -offset");
    ExpectRect({0, 50, 200, 50}, Placed(b),
               std::string(item.name) + ": the children do not move in the panel");
  }
}

TEST_F(ScrollContentPresenterTest, StackPanelChangesReachTheOwnerOnce) {
  ScrollContentPresenter presenter;
  StackPanel panel;
  ScrolledLeaf a{{20, 50}}, b{{20, 50}}, c{{20, 50}};
  for (ScrolledLeaf* leaf : {&a, &b, &c}) {
    panel.GetChildren().Add(*leaf);
  }
  OwnerDouble owner;
  presenter.SetScrollOwner(&owner);
  presenter.SetContent(&panel, false);
  ASSERT_NE(nullptr, panel.ScrollOwner()) << "the presenter owns the panel's scrolling";
  EXPECT_NE(static_cast<Tovi::Controls::IScrollOwner*>(&owner), panel.ScrollOwner());
  owner.invalidations = 0;
  Show(presenter, {200, 100});
  EXPECT_EQ(4, owner.invalidations) << "the panel's extent height and width, viewport width and height";

  const struct {
    const char* name;
    void (*step)(ScrollContentPresenter&);
    int expected;
  } steps[] = {
      {"a line down", [](ScrollContentPresenter& p) { p.LineDown(); }, 5},
      {"an offset already held", [](ScrollContentPresenter& p) { p.SetVerticalOffset(8); }, 5},
      {"a request clamped to the end", [](ScrollContentPresenter& p) { p.SetVerticalOffset(900); }, 6},
      {"again at the end", [](ScrollContentPresenter& p) { p.PageDown(); }, 6},
      {"the same viewport", [](ScrollContentPresenter& p) { p.SetViewportHeight(100); }, 6},
  };
  for (const auto& item : steps) {
    item.step(presenter);
    EXPECT_EQ(item.expected, owner.invalidations) << item.name;
  }
  Tovi::UpdateFrame();
  EXPECT_EQ(6, owner.invalidations) << "placing the panel tells nothing";
}

TEST_F(ScrollContentPresenterTest, ThePanelForgetsThePresenterWhenItLeaves) {
  StackPanel panel;
  ScrolledLeaf plain{{10, 10}};
  {
    ScrollContentPresenter presenter;
    presenter.SetContent(&panel, false);
    ASSERT_NE(nullptr, panel.ScrollOwner());
    presenter.SetContent(&plain, false);
    EXPECT_EQ(nullptr, panel.ScrollOwner()) << "replaced";
    EXPECT_EQ(nullptr, presenter.GetScrollingContent());
    presenter.SetContent(&panel, false);
    ASSERT_NE(nullptr, panel.ScrollOwner());
  }
  EXPECT_EQ(nullptr, panel.ScrollOwner()) << "the presenter destroyed";
  EXPECT_EQ(nullptr, panel.GetLogicalParent());
}

TEST_F(ScrollContentPresenterTest, MakeVisibleScrollsNothing) {
  const struct {
    const char* name;
    bool stackPanel;
  } cases[] = {{"plain content", false}, {"stack panel", true}};
  for (const auto& item : cases) {
    ScrollContentPresenter presenter;
    StackPanel panel;
    ScrolledLeaf a{{20, 500}};
    ScrolledLeaf plain{{20, 500}};
    if (item.stackPanel) {
      panel.GetChildren().Add(a);
      presenter.SetContent(&panel, false);
    } else {
      presenter.SetContent(&plain, false);
    }
    Show(presenter, {100, 100});
    const Rect seen = presenter.MakeVisible(&a, Rect{0, 300, 10, 10});
    ExpectRect(Rect{}, seen, item.name);
    EXPECT_FLOAT_EQ(0.0f, presenter.GetVerticalOffset()) << item.name;
  }
}

// --- values, the presenter search and focus ---

TEST_F(ScrollContentPresenterTest, ValueTextsAndReadOnlyValues) {
  ScrollContentPresenter presenter;
  ScrolledLeaf content{{300, 1000}};
  presenter.SetContent(&content, false);
  Show(presenter, {300, 200});
  EXPECT_EQ("ScrollContentPresenter", presenter.GetTypeName());

  const struct {
    const char* name;
    const char* property;
    const char* expected;
    bool writable;
  } cases[] = {
      {"viewport height", "ViewportHeight", "200.000000", false},
      {"viewport width", "viewportwidth", "300.000000", false},
      {"extent height", "ExtentHeight", "1000.000000", false},
      {"extent width", "ExtentWidth", "300.000000", false},
      {"horizontal offset", "HorizontalOffset", "0.000000", true},
      {"vertical offset", "VerticalOffset", "0.000000", true},
  };
  for (const auto& item : cases) {
    Utf8String text;
    ASSERT_TRUE(presenter.GetValueAsString(item.property, text)) << item.name;
    EXPECT_STREQ(item.expected, text.GetBuffer()) << item.name;
    EXPECT_EQ(item.writable, presenter.SetValueFromString(item.property, Utf8String("-40"), Tovi::Local))
        << item.name;
  }
  EXPECT_FLOAT_EQ(1000.0f, presenter.GetExtentHeightValue()) << "a refused write changes nothing";
  Tovi::UpdateFrame();
  ExpectRect({-40, -40, 300, 1000}, Placed(content), "the offsets written as text place the content");
  EXPECT_FLOAT_EQ(40.0f, presenter.GetVerticalOffset());

  content.content = Size{300, 1500};
  content.InvalidateMeasure();
  Tovi::UpdateFrame();
  EXPECT_FLOAT_EQ(1500.0f, presenter.GetExtentHeightValue()) << "its own measure still updates it";
}

TEST_F(ScrollContentPresenterTest, ElementsFindTheNearestPresenter) {
  ProbeElement outside, around;
  ScrollContentPresenter presenter;
  StackPanel panel;
  ScrolledLeaf leaf;
  panel.GetChildren().Add(leaf);
  presenter.SetContent(&panel, false);
  Tovi::Test::Nest(around, presenter);
  const struct {
    const char* name;
    const FrameworkElement& element;
    const FrameworkElement* expected;
  } cases[] = {
      {"a child of the content", leaf, &presenter},
      {"the content", panel, &presenter},
      {"the presenter itself", presenter, &presenter},
      {"above the presenter", around, nullptr},
      {"outside any", outside, nullptr},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, item.element.GetScrollContentPresenter()) << item.name;
  }
  around.RemoveLogicalChild(presenter);
  around.RemoveVisualChild(presenter);
}

TEST_F(ScrollContentPresenterTest, FocusArrivingInsideDropsAWaitingFocus) {
  ScrollContentPresenter presenter;
  ScrolledLeaf leaf;
  presenter.SetContent(&leaf, false);
  presenter.SetPendingFocus(&leaf);
  presenter.SetIsKeyboardFocusWithin(true, Tovi::Internal);
  EXPECT_EQ(nullptr, presenter.GetPendingFocus());
}

}  // namespace Tovi::scroll_content_presenter_test
