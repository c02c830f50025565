#include "Component/source/Tovi/Controls/Popup.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::popup_test {

using Tovi::FrameworkElement;
using Tovi::PlacementMode;
using Tovi::Size;
using Tovi::Controls::Popup;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;

// Tells the test when it is destroyed.
class Tracked final : public ProbeElement {
 public:
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

std::string Text(const Popup& popup, const char* name) {
  Utf8String out;
  EXPECT_TRUE(popup.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

std::string ReferenceText(const Tovi::Object* object) {
  Utf8String out;
  Tovi::FormatObjectReference(object, out);
  return out.GetBuffer();
}

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    context_->ClearLayoutQueues();
  }
  void TearDown() override { context_->ClearLayoutQueues(); }

  // Lays the popup out as its parent would: measured, then arranged in the
  // offered rectangle. At the top of its rectangle (not centred in the
  // offered height), so the placement alone decides where it lands.
  static void Layout(Popup& popup, const Rect& offered) {
    popup.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    popup.InvalidateMeasure();
    popup.InvalidateArrange();
    popup.Measure(Size{offered.width, offered.height});
    popup.Arrange(offered);
  }

  Tovi::ThreadContext* context_ = nullptr;
};

TEST_F(PopupTest, ANewPopupIsClosedHiddenAndNoNavigationStop) {
  Popup popup;
  EXPECT_EQ("Popup", popup.GetTypeName());
  EXPECT_FALSE(popup.GetIsOpen());
  EXPECT_EQ(Tovi::Visibility::Hidden, popup.GetVisibility());
  EXPECT_TRUE(popup.GetStaysOpen());
  EXPECT_EQ(PlacementMode::Bottom, popup.GetPlacement());
  EXPECT_TRUE(popup.GetFocusable());
  EXPECT_FALSE(popup.IsTabStop()) << "keyboard and pad navigation never stop on it";
  EXPECT_STREQ("Child", popup.GetContentPropertyName());
  EXPECT_EQ(nullptr, popup.GetChild());
}

TEST_F(PopupTest, IsOpenShowsAndHidesWithoutCollapsing) {
  Popup popup;
  const struct {
    const char* name;
    bool open;
    Tovi::Visibility expected;
  } cases[] = {
      {"opened", true, Tovi::Visibility::Visible},
      {"closed again: hidden, its layout kept", false, Tovi::Visibility::Hidden},
      {"opened from closed", true, Tovi::Visibility::Visible},
  };
  for (const auto& item : cases) {
    popup.SetIsOpen(item.open);
    EXPECT_EQ(item.expected, popup.GetVisibility()) << item.name;
  }
  EXPECT_TRUE(popup.SetValueFromString("IsOpen", Utf8String("False"), Tovi::Local));
  EXPECT_EQ(Tovi::Visibility::Hidden, popup.GetVisibility()) << "from text";
}

// desktop (0, 0) - frame at (60, 30) - target at (40, 20) in the frame: (100, 50) on the desktop, 20 high
TEST_F(PopupTest, PlacementBelowOrAboveTheTargetNearTheScreenEdge) {
  const struct {
    const char* name;
    Rect target;  // within the frame at (60, 30)
    PlacementMode placement;
    float horizontalOffset;
    float verticalOffset;
    Rect expected;
  } cases[] = {
      {"below: target y + height + offset",
       {40, 20, 40, 20},
       PlacementMode::Bottom,
       0,
       5,
       {100, 75, 200, 30}},
      {"above: target y + offset - popup height",
       {40, 20, 40, 20},
       PlacementMode::Top,
       0,
       5,
       {100, 25, 200, 30}},
      {"horizontal offset moves it right", {40, 20, 40, 20}, PlacementMode::Bottom, 7, 0, {107, 70, 200, 30}},
      {"below a target at the bottom edge: not flipped",
       {40, 540, 40, 20},
       PlacementMode::Bottom,
       0,
       0,
       {100, 590, 200, 30}},
      {"above a target at the top edge: not moved back",
       {40, -20, 40, 20},
       PlacementMode::Top,
       0,
       0,
       {100, -20, 200, 30}},
      {"negative offsets are applied as given",
       {40, 20, 40, 20},
       PlacementMode::Bottom,
       -10,
       -5,
       {90, 65, 200, 30}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    ProbeElement desktop;
    ProbeElement frame;
    ProbeElement target;
    Tovi::Test::Nest(desktop, frame);
    Tovi::Test::Nest(frame, target);
    frame.Arrange(Rect{60, 30, 300, 600});
    target.Arrange(item.target);

    Popup popup;
    ProbeElement child;
    child.content = Size{80, 30};
    popup.SetChild(&child, false);
    popup.SetPlacementTarget(&target);
    popup.SetPlacement(item.placement);
    popup.SetHorizontalOffset(item.horizontalOffset);
    popup.SetVerticalOffset(item.verticalOffset);
    Layout(popup, Rect{0, 0, 200, 200});
    // Above the target the popup's own height counts, which the first
    // arrange gave it.
    Layout(popup, Rect{0, 0, 200, 200});
    Tovi::Test::ExpectRect(item.expected, Tovi::Test::Placed(popup), item.name);
    popup.SetChild(nullptr, false);
  }
}

TEST_F(PopupTest, WithoutATargetTheOffsetsAreNotApplied) {
  Popup popup;
  popup.SetHorizontalOffset(30);
  popup.SetVerticalOffset(40);
  popup.SetPlacement(PlacementMode::Top);
  Layout(popup, Rect{15, 25, 100, 100});
  EXPECT_FLOAT_EQ(0, popup.GetVisualOffset().x);
  EXPECT_FLOAT_EQ(0, popup.GetVisualOffset().y);
}

TEST_F(PopupTest, ArrangingWidensToTheOfferAndKeepsTheChildsHeight) {
  const struct {
    const char* name;
    float minWidth, maxWidth, minHeight, maxHeight;
    Size expected;
  } cases[] = {
      {"the width grows to the offer, the height does not",
       0,
       kInfiniteLength,
       0,
       kInfiniteLength,
       {200, 40}},
      {"the maximum width limits", 0, 150, 0, kInfiniteLength, {150, 40}},
      {"the minimum wins over a smaller maximum", 170, 150, 0, kInfiniteLength, {170, 40}},
      {"the minimum height raises", 0, kInfiniteLength, 60, kInfiniteLength, {200, 60}},
      {"the maximum height cuts", 0, kInfiniteLength, 0, 25, {200, 25}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Popup popup;
    ProbeElement child;
    child.content = Size{80, 40};
    popup.SetChild(&child, false);
    popup.SetMinWidth(item.minWidth);
    popup.SetMaxWidth(item.maxWidth);
    popup.SetMinHeight(item.minHeight);
    popup.SetMaxHeight(item.maxHeight);
    Layout(popup, Rect{0, 0, 200, 200});
    EXPECT_FLOAT_EQ(item.expected.width, popup.GetArrangedSize().width);
    EXPECT_FLOAT_EQ(item.expected.height, popup.GetArrangedSize().height);
    EXPECT_FLOAT_EQ(item.expected.width, child.GetActualWidth());
    EXPECT_FLOAT_EQ(item.expected.height, child.GetActualHeight());
    popup.SetChild(nullptr, false);
  }
}

TEST_F(PopupTest, TheChildIsMeasuredWithTheScaledMaximum) {
  Popup popup;
  ProbeElement child;
  child.content = Size{10, 10};
  popup.SetChild(&child, false);
  popup.Measure(Size{50, 50});
  EXPECT_FLOAT_EQ(kInfiniteLength, child.lastConstraint.width) << "the available size is ignored";
  popup.SetMaxWidth(120);
  popup.SetMaxHeight(90);
  popup.SetSkinSize(Size{});  // no skin of its own: the child alone decides
  popup.Measure(Size{50, 50});
  EXPECT_FLOAT_EQ(120, child.lastConstraint.width);
  EXPECT_FLOAT_EQ(90, child.lastConstraint.height);
  EXPECT_FLOAT_EQ(10, popup.GetDesiredSize().width) << "the child's desired size";
  popup.SetChild(nullptr, false);
}

TEST_F(PopupTest, TheChildJoinsBothTreesAndAnOwnedOneDiesWithIt) {
  bool ownedGone = false;
  bool lentGone = false;
  auto* owned = new Tracked(&ownedGone);
  Tracked lent(&lentGone);
  {
    Popup popup;
    EXPECT_TRUE(popup.AddChild(owned));
    EXPECT_EQ(owned, popup.GetChild());
    EXPECT_TRUE(popup.OwnsChild());
    EXPECT_EQ(&popup, owned->GetLogicalParent());
    EXPECT_EQ(&popup, owned->GetVisualParent());
    EXPECT_EQ(1u, context_->GetReferenceCount(owned)) << "counted while it is the child";

    popup.AddChildUnowned(&lent);
    EXPECT_TRUE(ownedGone) << "an owned child is deleted when replaced";
    EXPECT_FALSE(popup.OwnsChild());
    EXPECT_EQ(&popup, lent.GetLogicalParent());
  }
  EXPECT_FALSE(lentGone) << "a lent child outlives the popup";
  EXPECT_EQ(nullptr, lent.GetLogicalParent());
  EXPECT_EQ(0u, context_->GetReferenceCount(&lent));
}

TEST_F(PopupTest, TextForms) {
  Popup popup;
  ProbeElement target;
  Tovi::AddReference(&target);
  Tovi::Controls::CustomPopupPlacementCallbackBase callback;

  const struct {
    const char* name;
    const char* property;
    std::string text;
    bool accepted;
    std::string readBack;
  } cases[] = {
      {"Top in any case", "Placement", "tOp", true, "Top"},
      {"any other placement text is Bottom", "Placement", "Left", true, "Bottom"},
      {"an offset as a length", "HorizontalOffset", "12.5", true, "12.500000"},
      {"StaysOpen false", "StaysOpen", "False", true, "False"},
      {"a registered framework element as target", "PlacementTarget", ReferenceText(&target), true,
       ReferenceText(&target)},
      {"the empty text clears the target", "PlacementTarget", "", true, ""},
      {"the child cannot be set from text", "Child", ReferenceText(&target), false, ""},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(item.accepted,
              popup.SetValueFromString(item.property, Utf8String(item.text.c_str()), Tovi::Local));
    EXPECT_EQ(item.readBack, Text(popup, item.property));
  }

  ProbeElement child;
  popup.SetChild(&child, false);
  EXPECT_EQ(std::string(child.GetCategoryName().GetBuffer()), Text(popup, "Child"))
      << "the child prints its category name";
  popup.SetChild(nullptr, false);

  // The placement callback is kept as a pointer and changes nothing.
  EXPECT_TRUE(popup.SetCustomPopupPlacementCallback(&callback));
  EXPECT_EQ(&callback, popup.GetCustomPopupPlacementCallback());
  Utf8String out;
  EXPECT_FALSE(popup.GetValueAsString("CustomPopupPlacementCallback", out)) << "no text form";
  popup.SetCustomPopupPlacementCallback(nullptr);
  Tovi::ReleaseReference(&target);
}

TEST_F(PopupTest, LosingTheFocusClosesUnlessItStaysOpen) {
  const struct {
    const char* name;
    bool staysOpen;
    bool openAfter;
  } cases[] = {
      {"stays open", true, true},
      {"closes when the focus leaves", false, false},
  };
  for (const auto& item : cases) {
    Popup popup;
    popup.SetStaysOpen(item.staysOpen);
    popup.SetIsOpen(true);
    // The focus arriving and leaving, as the focus manager writes it.
    popup.SetIsKeyboardFocusWithin(true, Tovi::Internal);
    EXPECT_TRUE(popup.GetIsOpen()) << item.name << ": the focus arriving keeps it open";
    popup.SetIsKeyboardFocusWithin(false, Tovi::Internal);
    EXPECT_EQ(item.openAfter, popup.GetIsOpen()) << item.name;
    EXPECT_EQ(item.openAfter ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden, popup.GetVisibility())
        << item.name;
  }
}

// The thread's context and the routed events, made before the desktop.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class PopupOnDesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }

  // A window without a template (its own area takes the hits) at the
  // desktop's origin, 300 by 300, shown under the given order.
  static void Show(Tovi::Controls::Window& window, float order) {
    window.SetTemplate(nullptr);
    window.SetSkinPadding(Tovi::Thickness{});
    window.SetLeft(0);
    window.SetTop(0);
    window.SetWidth(300);
    window.SetHeight(300);
    window.Initialize();
    window.Show(false);
    window.SetToviModalOrder(order);
    window.Measure(Size{1000.0f, 1000.0f});
    window.Arrange(Rect{0.0f, 0.0f, 1000.0f, 1000.0f});
  }

  RoutedEventsInstalled events_;
  Tovi::Test::ModalHost host_;
  Tovi::Controls::DesktopWindow desktop_;
};

TEST_F(PopupOnDesktopTest, JoinsTheDesktopAndTakesItsWindowsDrawOrder) {
  Tovi::Controls::Window window;
  Tovi::Test::Nest(desktop_, window);
  window.SetDrawOrder(7.0f);
  ProbeElement panel;
  Tovi::Test::Nest(window, panel);
  {
    Popup popup;
    EXPECT_EQ(nullptr, popup.GetVisualParent());
    panel.AddLogicalChild(popup);
    EXPECT_EQ(&desktop_, popup.GetVisualParent()) << "it joined the desktop's children when it got a parent";
    EXPECT_EQ(&panel, popup.GetLogicalParent()) << "it stays where it was declared";
    EXPECT_FALSE(popup.IsDeleteOnRelease()) << "the declaring element keeps the one ownership";
    EXPECT_EQ(&window, popup.GetContainingWindow());

    popup.UpdateLayout(false);
    EXPECT_TRUE(desktop_.GetPopupOrder().empty()) << "only a visible update takes the order";
    popup.UpdateLayout(true);
    EXPECT_FLOAT_EQ(7.0f, popup.GetDrawOrder());
    ASSERT_EQ(1u, desktop_.GetPopupOrder().size());
    EXPECT_FLOAT_EQ(7.0f, desktop_.GetPopupOrder().begin()->first);
    EXPECT_EQ(&popup, desktop_.GetPopupOrder().begin()->second);

    window.SetDrawOrder(9.0f);
    popup.UpdateLayout(true);
    ASSERT_EQ(1u, desktop_.GetPopupOrder().size()) << "re-entered, not added twice";
    EXPECT_FLOAT_EQ(9.0f, desktop_.GetPopupOrder().begin()->first);
    panel.RemoveLogicalChild(popup);
    desktop_.RemoveVisualChild(popup);
  }
  EXPECT_TRUE(desktop_.GetPopupOrder().empty()) << "a destroyed popup leaves the order";
  window.RemoveLogicalChild(panel);
  window.RemoveVisualChild(panel);
  desktop_.RemoveLogicalChild(window);
  desktop_.RemoveVisualChild(window);
}

// The popup's scale is its declaring element's: below a desktop at scale 2
// the offsets move it twice as far and the child may grow to twice the
// maxima, while the target's own position and height are already pixels.
TEST_F(PopupOnDesktopTest, TheOffsetsAndTheChildsMaximaFollowTheLayoutScale) {
  ProbeElement panel;
  Tovi::Test::Nest(desktop_, panel);
  ProbeElement target;
  target.Arrange(Rect{40, 20, 40, 20});
  desktop_.SetLayoutScale(2.0f, 1.6f, 2.0f);
  {
    Popup popup;
    panel.AddLogicalChild(popup);
    ASSERT_FLOAT_EQ(2.0f, popup.GetLayoutScale());
    ProbeElement child;
    child.content = Size{80, 30};
    popup.SetChild(&child, false);
    popup.SetSkinSize(Size{});
    popup.SetMaxWidth(120);
    popup.SetMaxHeight(90);
    popup.SetPlacementTarget(&target);
    popup.SetHorizontalOffset(7);
    popup.SetVerticalOffset(5);
    // At the offered rectangle's corner: narrower than the offer (MaxWidth),
    // it would otherwise be centred in it.
    popup.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    popup.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    popup.Measure(Size{200, 200});
    EXPECT_FLOAT_EQ(240, child.lastConstraint.width) << "MaxWidth x scale";
    EXPECT_FLOAT_EQ(180, child.lastConstraint.height) << "MaxHeight x scale";
    popup.Arrange(Rect{0, 0, 200, 200});
    const Rect placed = Tovi::Test::Placed(popup);
    EXPECT_FLOAT_EQ(40 + 7 * 2, placed.x) << "target x + horizontal offset x scale";
    EXPECT_FLOAT_EQ(20 + 5 * 2 + 20, placed.y) << "target y + vertical offset x scale + target height";
    popup.SetChild(nullptr, false);
    panel.RemoveLogicalChild(popup);
    desktop_.RemoveVisualChild(popup);
  }
  Tovi::Controls::DesktopState::Get().Reset();
  desktop_.RemoveLogicalChild(panel);
  desktop_.RemoveVisualChild(panel);
}

TEST_F(PopupOnDesktopTest, AnOpenPopupTakesThePointerBeforeItsWindow) {
  struct Case {
    const char* name;
    bool open;
    bool coveredByUpperWindow;
    Tovi::Point point;
    bool expectChild;  // else the window under the point
  };
  const Case cases[] = {
      {"inside an open popup", true, false, {20, 20}, true},
      {"inside a closed popup", false, false, {20, 20}, false},
      {"outside an open popup", true, false, {150, 150}, false},
      {"an open popup under a higher window", true, true, {20, 20}, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Controls::Window window;
    Show(window, 0.0f);
    Tovi::Controls::Window upper;
    if (item.coveredByUpperWindow) {
      Show(upper, 1.0f);
    }
    ProbeElement child;
    child.SetWidth(50);
    child.SetHeight(50);
    {
      Popup popup;
      popup.SetChild(&child, false);
      window.AddLogicalChild(popup);
      ASSERT_EQ(&desktop_, popup.GetVisualParent());
      popup.UpdateLayout(true);
      ASSERT_EQ(1u, desktop_.GetPopupOrder().size());
      popup.SetIsOpen(item.open);
      popup.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
      popup.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
      popup.Measure(Size{50, 50});
      popup.Arrange(Rect{0, 0, 50, 50});
      ASSERT_FLOAT_EQ(50.0f, child.GetActualWidth());

      Tovi::InputElement* const expected =
          item.expectChild ? static_cast<Tovi::InputElement*>(&child)
                           : static_cast<Tovi::InputElement*>(item.coveredByUpperWindow ? &upper : &window);
      EXPECT_EQ(expected, desktop_.InputHitTest(item.point));

      window.RemoveLogicalChild(popup);
      desktop_.RemoveVisualChild(popup);
      popup.SetChild(nullptr, false);
    }
    EXPECT_TRUE(desktop_.GetPopupOrder().empty());
    Tovi::InputElement* const under = item.coveredByUpperWindow ? static_cast<Tovi::InputElement*>(&upper)
                                                                : static_cast<Tovi::InputElement*>(&window);
    EXPECT_EQ(under, desktop_.InputHitTest(Tovi::Point{20, 20})) << "a destroyed popup is no longer asked";
  }
}

// desktop - window - popup (input child) - inside (focusable)
//                   - elsewhere (focusable)
TEST(PopupFocusTest, MovingTheFocusOutClosesItUnlessItStaysOpen) {
  const struct {
    const char* name;
    bool staysOpen;
    bool openAfter;
  } cases[] = {
      {"stays open", true, true},
      {"closes when the focus moves out", false, false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::ButtonDesk desk;
    Popup popup;
    ProbeElement inside;
    ProbeElement elsewhere;
    desk.window.AddLogicalChild(popup);
    desk.window.AddInputChild(&popup);
    popup.SetChild(&inside, false);
    popup.AddInputChild(&inside);
    inside.SetFocusable(true);
    desk.Hold(elsewhere);
    elsewhere.SetFocusable(true);
    popup.SetStaysOpen(item.staysOpen);
    popup.SetIsOpen(true);

    ASSERT_TRUE(inside.Focus());
    EXPECT_TRUE(popup.GetIsKeyboardFocusWithin());
    EXPECT_TRUE(popup.GetIsOpen());
    ASSERT_TRUE(elsewhere.Focus());
    EXPECT_FALSE(popup.GetIsKeyboardFocusWithin());
    EXPECT_EQ(item.openAfter, popup.GetIsOpen());

    desk.window.RemoveInputChild(&elsewhere);
    desk.window.RemoveVisualChild(elsewhere);
    desk.window.RemoveLogicalChild(elsewhere);
    popup.RemoveInputChild(&inside);
    popup.SetChild(nullptr, false);
    desk.window.RemoveInputChild(&popup);
    desk.window.RemoveLogicalChild(popup);
    if (popup.GetVisualParent() != nullptr) {
      desk.desktop.RemoveVisualChild(popup);
    }
  }
}

}  // namespace Tovi::popup_test
