#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Canvas.h"
#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Controls/Decorator.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/WrapPanel.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::Point;
using Tovi::Size;
using Tovi::Controls::Border;
using Tovi::Controls::Canvas;
using Tovi::Controls::Decorator;
using Tovi::Controls::Dock;
using Tovi::Controls::DockPanel;
using Tovi::Controls::Panel;
using Tovi::Controls::WrapPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

// A leaf of a fixed content size that tells when it is destroyed.
class Leaf final : public ProbeElement {
 public:
  explicit Leaf(Size size = {}, bool* destroyed = nullptr) : destroyed_(destroyed) { content = size; }
  ~Leaf() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }

 private:
  bool* destroyed_;
};

class PanelsTest : public Tovi::Test::LayoutFixture {};

// --- one tree laid out by the frame pass ---

// dock panel 200 x 100: a Left 30 x 20, b Left 40 x 10, c Top 50 x 25, d fills.
TEST_F(PanelsTest, DockPanelPlacesStripsThenFillsTheRest) {
  DockPanel dock;
  Leaf a{{30, 20}}, b{{40, 10}}, c{{50, 25}}, d{{10, 10}};
  for (Leaf* leaf : {&a, &b, &c, &d}) {
    dock.GetChildren().Add(*leaf);
  }
  DockPanel::SetDock(c, Dock::Top);
  Show(dock, {200, 100});

  const struct {
    const char* name;
    const FrameworkElement& element;
    Rect expected;
  } cases[] = {
      {"a: first Left strip", a, {0, 0, 30, 100}},
      {"b: second Left strip", b, {30, 0, 40, 100}},
      {"c: Top strip of the remaining width", c, {70, 0, 130, 25}},
      {"d: the rest", d, {70, 25, 130, 75}},
  };
  for (const auto& item : cases) {
    ExpectRect(item.expected, Placed(item.element), item.name);
  }
}

TEST_F(PanelsTest, WrapPanelBreaksLinesAgainstItsWidth) {
  WrapPanel wrap;
  Leaf a{{40, 10}}, b{{40, 10}}, c{{40, 10}};
  for (Leaf* leaf : {&a, &b, &c}) {
    wrap.GetChildren().Add(*leaf);
  }
  Show(wrap, {100, 50});

  ExpectRect({0, 0, 40, 10}, Placed(a), "a");
  ExpectRect({40, 0, 40, 10}, Placed(b), "b");
  ExpectRect({0, 10, 40, 10}, Placed(c), "c: second line");
  const Size desired = wrap.MeasureOverride(Size{100, Tovi::kInfiniteLength});
  EXPECT_FLOAT_EQ(80.0f, desired.width);
  EXPECT_FLOAT_EQ(20.0f, desired.height);
}

TEST_F(PanelsTest, CanvasPlacesChildrenByTheirAttachedEdges) {
  Canvas canvas;
  Leaf right{{50, 10}}, both{{50, 10}}, autoLeft{{50, 10}}, bottom{{50, 10}}, empty{{0, 10}};
  for (Leaf* leaf : {&right, &both, &autoLeft, &bottom, &empty}) {
    canvas.GetChildren().Add(*leaf);
  }
  right.SetValueFromString("Canvas.Right", Utf8String("20"), Tovi::Local);
  both.SetValueFromString("Canvas.Left", Utf8String("10"), Tovi::Local);
  both.SetValueFromString("Canvas.Right", Utf8String("20"), Tovi::Local);
  autoLeft.SetValueFromString("Canvas.Left", Utf8String("Auto"), Tovi::Local);
  bottom.SetValueFromString("Canvas.Bottom", Utf8String("30"), Tovi::Local);
  Show(canvas, {200, 200});

  const struct {
    const char* name;
    const FrameworkElement& element;
    Rect expected;
  } cases[] = {
      {"Right 20 in 200 for 50 wide", right, {130, 0, 50, 10}},
      {"Left wins over Right", both, {10, 0, 50, 10}},
      {"Left Auto without Right", autoLeft, {0, 0, 50, 10}},
      {"Bottom 30 in 200 for 10 high", bottom, {0, 160, 50, 10}},
  };
  for (const auto& item : cases) {
    ExpectRect(item.expected, Placed(item.element), item.name);
  }
  empty.lastArrangeSize = Size{};
  canvas.ArrangeOverride(Size{200, 200});
  EXPECT_FLOAT_EQ(0.0f, empty.lastArrangeSize.height) << "a zero-width child is not arranged";
}

// A leaf that counts its measures.
class CountingLeaf final : public ProbeElement {
 public:
  explicit CountingLeaf(Size size) { content = size; }
  Size MeasureOverride(const Size& constraint) override {
    ++measures;
    return ProbeElement::MeasureOverride(constraint);
  }
  int measures = 0;
};

// One child grows: the panels measure it again and keep their unchanged
// children's sizes without measuring them (nothing about them changed and
// they are offered what they had), and the layout still follows the change.
TEST_F(PanelsTest, AGrowingChildIsMeasuredAgainItsUnchangedSiblingsAreNot) {
  enum class Inner { kStack, kDock, kWrap, kGrid, kBorder };
  const struct {
    const char* name;
    Inner inner;
  } cases[] = {
      {"stack panel", Inner::kStack}, {"dock panel", Inner::kDock}, {"wrap panel", Inner::kWrap},
      {"grid", Inner::kGrid},         {"border", Inner::kBorder},
  };
  for (const auto& item : cases) {
    Tovi::Controls::StackPanel outer;
    std::unique_ptr<FrameworkElement> inner;
    switch (item.inner) {
      case Inner::kStack:
        inner = std::make_unique<Tovi::Controls::StackPanel>();
        break;
      case Inner::kDock:
        inner = std::make_unique<DockPanel>();
        break;
      case Inner::kWrap:
        inner = std::make_unique<WrapPanel>();
        break;
      case Inner::kGrid:
        inner = std::make_unique<Tovi::Controls::Grid>();
        break;
      case Inner::kBorder:
        inner = std::make_unique<Border>();
        break;
    }
    CountingLeaf grows{{30, 20}}, steady{{40, 10}}, below{{50, 10}};
    if (item.inner == Inner::kBorder) {
      static_cast<Border&>(*inner).AddChildUnowned(&grows);
    } else {
      auto& panel = static_cast<Panel&>(*inner);
      panel.GetChildren().Add(grows);
      panel.GetChildren().Add(steady);
      if (item.inner == Inner::kDock) {
        // Two Left strips, so the growing height changes no offer.
        DockPanel::SetDock(steady, Dock::Left);
        static_cast<DockPanel&>(panel).SetLastChildFill(false);
      }
    }
    outer.GetChildren().Add(*inner);
    outer.GetChildren().Add(below);
    Show(outer, {200, 300});
    const float heightBefore = inner->GetDesiredSize().height;
    const int growsBefore = grows.measures;
    const int steadyBefore = steady.measures;
    const int belowBefore = below.measures;

    grows.content.height = 30;
    grows.InvalidateMeasure();
    Tovi::UpdateFrame();

    EXPECT_GT(grows.measures, growsBefore) << item.name;
    EXPECT_EQ(steadyBefore, steady.measures) << item.name << ": the unchanged sibling";
    EXPECT_EQ(belowBefore, below.measures) << item.name << ": the unchanged child of the outer panel";
    EXPECT_FLOAT_EQ(heightBefore + 10.0f, inner->GetDesiredSize().height) << item.name;
    EXPECT_FLOAT_EQ(inner->GetDesiredSize().height, below.GetVisualOffset().y) << item.name << ": moved down";
    EXPECT_FLOAT_EQ(30.0f, grows.GetActualHeight()) << item.name;
    Reset();
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
}

TEST_F(PanelsTest, BorderLaysItsChildOverItsAreaAndDrawsNothingOfItsOwn) {
  Border border;
  Leaf child{{20, 10}};
  child.SetMargin(Tovi::Thickness{2, 3, 4, 5});
  border.AddChildUnowned(&child);
  Show(border, {60, 40});
  ExpectRect({2, 3, 54, 32}, Placed(child), "child inside its margins");

  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("border", log);
  border.OnRender(context);
  EXPECT_EQ(Tovi::Test::CallLog{}, log);
  EXPECT_STREQ("Border", border.GetToviStyleControlName().GetBuffer());
}

// --- dock panel ---

TEST_F(PanelsTest, DockPanelDesiresTheSumOfItsStrips) {
  const struct {
    const char* name;
    std::vector<Dock> docks;
    Size expected;
  } cases[] = {
      // Children 30 x 20, 40 x 35 (and 50 x 25, 10 x 10 in the mixed case).
      {"all Left: widths add, tallest height", {Dock::Left, Dock::Left}, {70, 35}},
      {"all Top: heights add, widest width", {Dock::Top, Dock::Top}, {40, 55}},
      {"Left, Left, Top, Left", {Dock::Left, Dock::Left, Dock::Top, Dock::Left}, {120, 35}},
  };
  for (const auto& item : cases) {
    DockPanel dock;
    Leaf leaves[] = {Leaf{{30, 20}}, Leaf{{40, 35}}, Leaf{{50, 25}}, Leaf{{10, 10}}};
    for (std::size_t index = 0; index < item.docks.size(); ++index) {
      dock.GetChildren().Add(leaves[index]);
      DockPanel::SetDock(leaves[index], item.docks[index]);
    }
    const Size desired = dock.MeasureOverride(Size{500, 500});
    EXPECT_FLOAT_EQ(item.expected.width, desired.width) << item.name;
    EXPECT_FLOAT_EQ(item.expected.height, desired.height) << item.name;
  }
}

TEST_F(PanelsTest, DockSideTextsAndRecords) {
  const struct {
    const char* text;
    Dock expected;
  } cases[] = {{"bottom", Dock::Bottom},
               {"TOP", Dock::Top},
               {"Right", Dock::Right},
               {"middle", Dock::Left},
               {"", Dock::Left}};
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, DockPanel::ParseDock(item.text)) << item.text;
  }
  Leaf leaf;
  EXPECT_EQ(Dock::Left, DockPanel::GetDock(leaf)) << "no record";
  DockPanel::SetDock(leaf, Dock::Bottom);
  EXPECT_EQ(Dock::Bottom, DockPanel::GetDock(leaf));
  DockPanel::ClearDock(leaf);
  EXPECT_EQ(Dock::Left, DockPanel::GetDock(leaf));
}

TEST_F(PanelsTest, DestroyedElementsLeaveNoPanelRecords) {
  const Tovi::UIElement* address = nullptr;
  {
    Leaf leaf;
    address = &leaf;
    DockPanel::SetDock(leaf, Dock::Top);
    Panel::SetItemIndex(leaf, 7);
    Panel::SetItemOffset(leaf, 2.5f);
  }
  // A new element at the same address must not find the old records.
  const auto* state = static_cast<Tovi::Controls::ControlsThreadState*>(
      context_->GetSlot(Tovi::ThreadContextSlotId::kControls));
  ASSERT_NE(nullptr, state);
  EXPECT_EQ(0u, state->dockSides.count(address));
  EXPECT_EQ(0u, state->itemIndexes.count(address));
  EXPECT_EQ(0u, state->itemOffsets.count(address));
}

TEST_F(PanelsTest, DockPanelStripsNeverGoNegative) {
  DockPanel dock;
  Leaf wide{{150, 10}}, late{{30, 10}}, fill{{10, 10}};
  for (Leaf* leaf : {&wide, &late, &fill}) {
    dock.GetChildren().Add(*leaf);
  }
  Show(dock, {100, 50});
  ExpectRect({0, 0, 150, 50}, Placed(wide), "wider than the panel: its desired width");
  ExpectRect({150, 0, 30, 50}, Placed(late), "a later strip at the free edge");
  ExpectRect({180, 0, 0, 50}, Placed(fill), "the filling child gets no width");
}

// --- wrap panel ---

TEST_F(PanelsTest, WrapPanelSizesAndSkips) {
  WrapPanel wrap;
  Leaf a{{40, 10}}, wide{{150, 10}}, hidden{{40, 10}}, empty{{0, 10}};
  for (Leaf* leaf : {&a, &wide, &hidden, &empty}) {
    wrap.GetChildren().Add(*leaf);
  }
  hidden.SetVisibility(Tovi::Visibility::Collapsed);
  wrap.SetItemWidth(50);
  EXPECT_TRUE(wrap.SetValueFromString("Orientation", Utf8String("horizontal"), Tovi::Local));
  Show(wrap, {100, 100});
  ExpectRect({0, 0, 50, 10}, Placed(a), "ItemWidth 50");
  ExpectRect({50, 0, 50, 10}, Placed(wide), "measured and arranged 50 wide");
  EXPECT_FLOAT_EQ(50.0f, wide.lastConstraint.width);
  EXPECT_FLOAT_EQ(0.0f, empty.lastArrangeSize.width) << "zero size takes no room";

  Utf8String text;
  ASSERT_TRUE(wrap.GetValueAsString("ItemHeight", text));
  EXPECT_STREQ("NaN", text.GetBuffer());
  EXPECT_TRUE(wrap.SetValueFromString("Orientation", Utf8String("Sideways"), Tovi::Local));
  EXPECT_EQ(Tovi::Orientation::Vertical, wrap.LogicalOrientation());
  EXPECT_TRUE(wrap.HasLogicalOrientation());
}

TEST_F(PanelsTest, VerticalWrapPanelFillsColumns) {
  WrapPanel wrap;
  wrap.SetOrientation(Tovi::Orientation::Vertical);
  Leaf a{{10, 30}}, b{{20, 30}}, c{{10, 30}};
  for (Leaf* leaf : {&a, &b, &c}) {
    wrap.GetChildren().Add(*leaf);
  }
  Show(wrap, {100, 70});
  ExpectRect({0, 0, 20, 30}, Placed(a), "column as wide as its widest");
  ExpectRect({0, 30, 20, 30}, Placed(b), "b");
  ExpectRect({20, 0, 10, 30}, Placed(c), "second column");
}

// --- panel ---

TEST_F(PanelsTest, PanelChildrenListsStayInStep) {
  Panel panel;
  Leaf a, b;
  panel.GetChildren().Add(a);
  panel.GetChildren().Add(b);
  panel.GetChildren().Add(a);
  EXPECT_EQ(2, panel.GetChildren().Count());
  EXPECT_EQ(&a, panel.GetChildren().At(1)) << "added again: moved to the end of Children";
  EXPECT_EQ((std::vector<FrameworkElement*>{&a, &b}), panel.GetVisualChildrenList()) << "held once each";
  EXPECT_EQ((std::vector<FrameworkElement*>{&a, &b}), panel.GetArrangeOrder());

  panel.RemoveVisualChild(b);
  EXPECT_FALSE(panel.GetChildren().Contains(b)) << "removing the visual child leaves Children";
  EXPECT_EQ(nullptr, b.GetLogicalParent());
  EXPECT_EQ((std::vector<FrameworkElement*>{&a}), panel.GetArrangeOrder());

  EXPECT_THROW(panel.GetChildAt(1), Tovi::ArgumentOutOfRangeException);
  EXPECT_THROW(panel.GetChildAt(-1), Tovi::ArgumentOutOfRangeException);
  EXPECT_EQ(&a, &panel.GetChildAt(0));
  panel.AddText(Utf8String("ignored"));
  EXPECT_EQ(1, panel.GetChildren().Count());
  EXPECT_STREQ("Children", panel.GetContentPropertyName());
}

TEST_F(PanelsTest, EmptyPanelDesiresNothingAndIsNeverHit) {
  Panel panel;
  Leaf child{{10, 10}};
  EXPECT_FLOAT_EQ(0.0f, panel.MeasureOverride(Size{100, 100}).width);
  child.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  child.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  panel.GetChildren().Add(child);
  Show(panel, {100, 100});
  EXPECT_EQ(&child, panel.InputHitTest(Point{5, 5}));
  EXPECT_EQ(nullptr, panel.InputHitTest(Point{50, 50})) << "inside the panel, outside the child";
}

TEST_F(PanelsTest, OwnedChildrenAreDeletedWithThePanel) {
  bool ownedGone = false;
  bool plainGone = false;
  Leaf* owned = new Leaf({}, &ownedGone);
  Leaf plain({}, &plainGone);
  {
    Panel panel;
    EXPECT_TRUE(panel.AddChild(owned));
    panel.AddChildUnowned(&plain);
    EXPECT_TRUE(panel.OwnsChild(*owned));
    EXPECT_FALSE(panel.OwnsChild(plain));
  }
  EXPECT_TRUE(ownedGone);
  EXPECT_FALSE(plainGone);
  EXPECT_EQ(nullptr, plain.GetLogicalParent());
}

TEST_F(PanelsTest, ItemIndexesSortTheArrangeOrder) {
  Panel panel;
  Leaf a, b, c;
  for (Leaf* leaf : {&a, &b, &c}) {
    panel.GetChildren().Add(*leaf);
  }
  Panel::SetItemIndex(a, 5);
  Panel::SetItemIndex(b, 2);
  Panel::SetItemOffset(b, 1.5f);
  panel.SortChildrenByItemIndex();
  EXPECT_EQ((std::vector<FrameworkElement*>{&c, &b, &a}), panel.GetArrangeOrder()) << "c has no index: 0";
  EXPECT_FLOAT_EQ(1.5f, Panel::GetItemOffset(b));
  Panel::ClearItemInfo(b);
  EXPECT_EQ(0, Panel::GetItemIndex(b));
  EXPECT_FLOAT_EQ(0.0f, Panel::GetItemOffset(b));
}

TEST_F(PanelsTest, IsItemsHostReadsAndWritesAsText) {
  Panel panel;
  Utf8String text;
  ASSERT_TRUE(panel.GetValueAsString("isitemshost", text));
  EXPECT_STREQ("False", text.GetBuffer());
  EXPECT_TRUE(panel.SetValueFromString("IsItemsHost", Utf8String("TRUE"), Tovi::Local));
  EXPECT_TRUE(panel.GetIsItemsHost());
}

// Records what the panel tells it about being an items host.
class HostPanel final : public Panel {
 public:
  void OnIsItemsHostChanged(bool oldValue, bool newValue) override {
    changes.push_back({oldValue, newValue});
  }
  std::vector<std::pair<bool, bool>> changes;
};

TEST_F(PanelsTest, ItemsHostChangesAndOwners) {
  // Items controls outlive the panel that hosts their items.
  Leaf first, second;
  HostPanel panel;
  EXPECT_TRUE(panel.SetValueFromString("IsItemsHost", Utf8String("True"), Tovi::Local));
  EXPECT_TRUE(panel.SetValueFromString("IsItemsHost", Utf8String("True"), Tovi::Local));
  EXPECT_TRUE(panel.SetValueFromString("IsItemsHost", Utf8String("no"), Tovi::Local));
  EXPECT_EQ((std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}), panel.changes)
      << "an equal write tells nothing";

  panel.AddItemsOwner(first);
  panel.AddItemsOwner(second);
  panel.AddItemsOwner(first);
  EXPECT_EQ((std::vector<FrameworkElement*>{&first, &second}), panel.GetItemsOwners());
  panel.RemoveItemsOwner(first);
  panel.RemoveItemsOwner(first);
  EXPECT_EQ((std::vector<FrameworkElement*>{&second}), panel.GetItemsOwners());
  // Destroying the panel with an owner that has no "ItemsPanel" to clear
  // still ends (the owner is dropped).
}

// --- decorator ---

TEST_F(PanelsTest, DecoratorChildReplacementAndOwnership) {
  bool firstGone = false;
  bool secondGone = false;
  Decorator decorator;
  Leaf* first = new Leaf({}, &firstGone);
  Leaf second({}, &secondGone);
  EXPECT_TRUE(decorator.AddChild(first));
  EXPECT_EQ(first, decorator.GetChild());
  EXPECT_EQ(&decorator, first->GetVisualParent());

  decorator.AddChildUnowned(&second);
  EXPECT_TRUE(firstGone) << "an owned child is deleted when replaced";
  EXPECT_EQ(&decorator, second.GetLogicalParent());
  EXPECT_EQ(1, decorator.GetLogicalChildCount());

  decorator.SetChild(nullptr, false);
  EXPECT_EQ(0, decorator.GetLogicalChildCount());
  EXPECT_EQ(0, decorator.GetVisualChildrenCount());
  EXPECT_FALSE(secondGone) << "an unowned child is only detached";
  decorator.AddText(Utf8String("ignored"));
  EXPECT_EQ(nullptr, decorator.GetChild());
}

TEST_F(PanelsTest, DecoratorChildFromItsPointerText) {
  bool gone = false;
  Leaf* child = new Leaf({}, &gone);
  {
    Decorator second;
    Decorator first;
    first.AddChildUnowned(child);
    Utf8String text;
    ASSERT_TRUE(first.GetValueAsString("Child", text));
    EXPECT_TRUE(second.SetValueFromString("Child", text, Tovi::Local)) << "a shown child is registered";
    EXPECT_TRUE(second.OwnsChild()) << "set from text: owned";
    EXPECT_EQ(&second, child->GetLogicalParent());
    EXPECT_FALSE(second.SetValueFromString("Child", Utf8String("0x1234"), Tovi::Local)) << "not registered";
    EXPECT_EQ(child, second.GetChild());
  }
  EXPECT_TRUE(gone);
}

}  // namespace
