// Focus navigation: the directional score, arrow moves among a window's
// elements (ties, containers, cycling panels), the anchor's first press,
// tab order inside a window, window cycling, the requests that ask for an
// element itself, its descendants or ancestors, and focusing on a click.
//
// The test window sits at (100, 100) on the desktop, so an element at
// (x, y, w, h) in the window has its navigation point (the left edge,
// halfway down) at (100 + x, 100 + y + h / 2) in desktop pixels.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

using Tovi::FocusNavigation;
using Tovi::FrameworkElement;
using Tovi::InputElement;
using Tovi::NavigationRecord;
using Tovi::RectTemplate;
using Tovi::Test::Nest;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

using Rect = RectTemplate<float>;

// A focusable test element whose tab-stop flag and tab index the test sets.
class NavElement final : public ProbeElement {
 public:
  bool IsTabStop() const override { return tabStop; }
  std::int32_t GetTabIndex() const override { return tabIndex; }
  bool tabStop = true;
  std::int32_t tabIndex = 1;
};

// A container that names one of its parts as the place a tab entering it
// lands (for tab requests only), like a control that is one tab stop.
class OneStopElement final : public ProbeElement {
 public:
  FrameworkElement* GetTabTarget(int request) const override {
    return request == Tovi::kFocusNextTab || request == Tovi::kFocusPreviousTab ? target : nullptr;
  }
  FrameworkElement* target = nullptr;
};

// A window as navigation sees it: its own navigation scope.
class NavWindow final : public Tovi::Test::WindowDouble {
 public:
  NavWindow() { SetSkinSize(Tovi::Size{}); }
  Tovi::DependencyObject* GetNavigationScope() const override { return const_cast<NavWindow*>(this); }
};

// Lays an element out at `rect` in its parent's coordinates.
void Place(FrameworkElement& element, const Rect& rect) {
  element.Measure(Tovi::Size{rect.width, rect.height});
  element.ArrangeCore(rect);
}

class FocusNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    InputElement::SetThreadDesktop(&root_);
    root_.SetFocusable(true);
    Place(root_, Rect{0, 0, 1000, 1000});
    window_ = &AddWindow(Rect{100, 100, 600, 600});
    Tovi::FocusAnchorHooks hooks;
    hooks.isAnchorShown = [this] { return anchorShown_; };
    hooks.showAnchor = [this] {
      ++anchorShows_;
      anchorShown_ = true;
    };
    hooks.anchoredElement = [this] {
      return anchored_ != nullptr ? anchored_ : InputElement::GetFocusedElement();
    };
    Tovi::InstallFocusAnchorHooks(Tovi::InstallThreadContext(), std::move(hooks));
  }
  void TearDown() override {
    Tovi::InstallFocusAnchorHooks(Tovi::InstallThreadContext(), {});
    InputElement::SetThreadDesktop(nullptr);
    // Children leave before their parents.
    while (!elements_.empty()) {
      elements_.pop_back();
    }
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  // A focusable element below `parent` in the logical, visual and input
  // trees, laid out at `rect`.
  template <class Element = NavElement>
  Element& Add(FrameworkElement& parent, const Rect& rect, bool focusable = true) {
    auto element = std::make_unique<Element>();
    Element& added = *element;
    elements_.push_back(std::move(element));
    Nest(parent, added);
    parent.AddInputChild(&added);
    added.SetFocusable(focusable);
    Place(added, rect);
    return added;
  }
  NavWindow& AddWindow(const Rect& rect) { return Add<NavWindow>(root_, rect); }

  static InputElement* Predict(FrameworkElement& element, int request, bool wrap = false) {
    return element.PredictFocus(request, wrap);
  }

  Tovi::StartupList events_;
  Tovi::Test::ProbeDesktop root_;
  NavWindow* window_ = nullptr;
  bool anchorShown_ = true;
  int anchorShows_ = 0;
  InputElement* anchored_ = nullptr;
  std::vector<std::unique_ptr<FrameworkElement>> elements_;
};

// --- the score ---

TEST(FocusScoreTest, ScoresByDistanceWithSidewaysOffsetWeighedEightfold) {
  struct Case {
    const char* name;
    NavigationRecord record;
    std::int32_t score;
  };
  // Records: origin key, origin point, candidate key, candidate point,
  // candidate rectangle (left, top, right, bottom), sx, sy.
  const Case cases[] = {
      {"the same navigation point", {130, 110, 100, 110, 40, 110, 100, 110, 0, 0, 0, 0, 1, 0}, 0},
      {"behind the origin", {130, 110, 100, 110, 90, 110, 90, 110, 90, 100, 130, 120, 1, 0}, -1},
      {"level with the origin key", {130, 110, 100, 110, 130, 110, 130, 110, 130, 100, 170, 120, 1, 0}, -1},
      // 30^2 / 16 = 56: the origin key's y lies inside the candidate.
      {"straight ahead", {130, 110, 100, 110, 160, 110, 160, 110, 160, 100, 200, 120, 1, 0}, 56},
      // (64 * 20^2 + 30^2) / 16 = 1656.
      {"ahead and below", {130, 110, 100, 110, 160, 130, 160, 130, 160, 120, 200, 140, 1, 0}, 1656},
      // On the candidate's top edge the offset counts: (64 * 10^2 + 30^2) / 16 = 456.
      {"on the top edge", {130, 110, 100, 110, 160, 120, 160, 120, 160, 110, 200, 130, 1, 0}, 456},
      // Moving left, the difference is negative: (-30)^2 / 16 = 56.
      {"straight left", {100, 110, 100, 110, 70, 110, 40, 110, 40, 100, 80, 120, -1, 0}, 56},
      // Vertically the origin key's x inside the span clears the offset: 40^2 / 16 = 100.
      {"straight up", {100, 105, 100, 110, 100, 65, 90, 70, 90, 60, 130, 80, 0, -1}, 100},
      // (64 * 20^2 + 50^2) / 16 = 1756.
      {"down and aside", {100, 115, 100, 110, 120, 165, 120, 170, 120, 160, 160, 180, 0, 1}, 1756},
      {"a step of one pixel still scores",
       {130, 110, 100, 110, 131, 110, 131, 110, 131, 100, 171, 120, 1, 0},
       1},
      {"far away saturates", {0, 0, 0, 0, 2000000000, 0, 2000000000, 0, 0, -5, 1, 5, 1, 0}, 2147483647},
      {"far sideways saturates",
       {0, 0, 0, 0, 1, -2000000000, 1, 1, 1, -2000000000, 2, -1999999990, 1, 0},
       2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tovi::ScoreCandidate(c.record), c.score);
  }
}

// --- arrows ---

TEST_F(FocusNavigationTest, ArrowsInARowOfTwo) {
  NavElement& left = Add(*window_, Rect{0, 0, 40, 20});
  NavElement& right = Add(*window_, Rect{60, 0, 40, 20});
  struct Case {
    const char* name;
    FrameworkElement* from;
    int request;
    InputElement* expected;
  };
  const Case cases[] = {
      // Origin key (130, 110), candidate key (160, 110): 30^2 / 16 = 56.
      {"right from the left one", &left, Tovi::kFocusRight, &right},
      {"left from the left one", &left, Tovi::kFocusLeft, nullptr},
      {"left from the right one", &right, Tovi::kFocusLeft, &left},
      {"right from the right one", &right, Tovi::kFocusRight, nullptr},
      {"up", &left, Tovi::kFocusUp, nullptr},
      {"down", &left, Tovi::kFocusDown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Predict(*c.from, c.request), c.expected);
  }
  ASSERT_TRUE(left.Focus());
  EXPECT_TRUE(left.MoveFocus(Tovi::kFocusRight));
  EXPECT_TRUE(right.IsFocused());
}

TEST_F(FocusNavigationTest, AnElementStraightBelowBeatsANearerOneAsideUpToEightTimesTheOffset) {
  // Moving down from (0, 0, 40, 20): origin key (100, 115). The element
  // aside at (20, 50) has key (120, 155): (64 * 20^2 + 40^2) / 16 = 1700.
  // The one below at (-10, y) spans x 90..130 and has key y 105 + y:
  // (y - 10)^2 / 16.
  struct Case {
    const char* name;
    float belowY;
    bool belowWins;
  };
  const Case cases[] = {
      {"near: 90^2 / 16 = 506", 100, true},
      {"eight times the offset: 160^2 / 16 = 1600", 170, true},
      {"farther: 170^2 / 16 = 1806", 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavWindow& window = AddWindow(Rect{100, 100, 600, 600});
    NavElement& origin = Add(window, Rect{0, 0, 40, 20});
    NavElement& aside = Add(window, Rect{20, 50, 40, 20});
    NavElement& below = Add(window, Rect{-10, c.belowY, 40, 20});
    EXPECT_EQ(Predict(origin, Tovi::kFocusDown), c.belowWins ? &below : &aside);
  }
}

TEST_F(FocusNavigationTest, EqualScoresKeepTheLaterChildForRightAndDownAndTheEarlierForLeftAndUp) {
  // Two candidates 60 pixels to either side of the move's line and equally
  // far along it score the same; the origin is the first child.
  struct Case {
    const char* name;
    int request;
    Rect origin;
    Rect first;
    Rect second;
    int expected;  // 1 or 2
  };
  const Case cases[] = {
      {"right", Tovi::kFocusRight, {0, 100, 40, 20}, {60, 40, 40, 20}, {60, 160, 40, 20}, 2},
      {"left", Tovi::kFocusLeft, {120, 100, 40, 20}, {60, 40, 40, 20}, {60, 160, 40, 20}, 1},
      {"down", Tovi::kFocusDown, {100, 0, 40, 20}, {40, 60, 40, 20}, {160, 60, 40, 20}, 2},
      {"up", Tovi::kFocusUp, {100, 120, 40, 20}, {40, 60, 40, 20}, {160, 60, 40, 20}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavWindow& window = AddWindow(Rect{100, 100, 600, 600});
    NavElement& origin = Add(window, c.origin);
    NavElement& first = Add(window, c.first);
    NavElement& second = Add(window, c.second);
    EXPECT_EQ(Predict(origin, c.request), c.expected == 1 ? &first : &second);
  }
}

TEST_F(FocusNavigationTest, AContainerThatCannotTakeTheFocusCompetesWithItsBestInnerElement) {
  // Moving right from (0, 0, 40, 20), origin key (130, 110). The container
  // at (60, 0, 200, 100) has key (160, 150) and spans y 100..200: 30^2 / 16
  // = 56, so its inner element at (160, 0) wins over the sibling at (120,
  // 0), which scores 90^2 / 16 = 506 though it is nearer than the inner one.
  struct Case {
    const char* name;
    bool innerFocusable;
    bool innerAnchored;
    bool innerWins;
  };
  const Case cases[] = {
      {"inner element", true, false, true},
      {"nothing focusable inside", false, false, false},
      {"the inner element holds the anchor", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavWindow& window = AddWindow(Rect{100, 100, 600, 600});
    NavElement& origin = Add(window, Rect{0, 0, 40, 20});
    NavElement& container = Add(window, Rect{60, 0, 200, 100}, false);
    NavElement& inner = Add(container, Rect{100, 0, 40, 20}, c.innerFocusable);
    NavElement& sibling = Add(window, Rect{120, 0, 40, 20});
    anchored_ = c.innerAnchored ? &inner : nullptr;
    EXPECT_EQ(Predict(origin, Tovi::kFocusRight), c.innerWins ? &inner : &sibling);
  }
  anchored_ = nullptr;
}

TEST_F(FocusNavigationTest, AScrollContentPanelLimitsTheClipToItself) {
  // The window shows only its first 100 x 100 pixels; the candidate at
  // (200, 0) lies outside. A scroll content panel measures what shows of
  // its children up to itself only, so there the candidate counts.
  struct Case {
    const char* name;
    bool scrollContent;
    bool found;
  };
  const Case cases[] = {
      {"a plain panel: clipped by the window", false, false},
      {"a scroll content panel", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavWindow& window = AddWindow(Rect{100, 100, 600, 600});
    ASSERT_TRUE(window.SetVisualClip(Rect{0, 0, 100, 100}));
    NavElement& panel = Add(window, Rect{0, 0, 600, 100}, false);
    panel.SetIsScrollContentPanel(c.scrollContent);
    NavElement& origin = Add(panel, Rect{0, 0, 40, 20});
    NavElement& candidate = Add(panel, Rect{200, 0, 40, 20});
    EXPECT_EQ(Predict(origin, Tovi::kFocusRight), c.found ? &candidate : nullptr);
  }
}

TEST_F(FocusNavigationTest, ACyclingPanelWrapsToItsFarthestElementOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    const char* mode;  // null: not set
    bool wrap;
    bool wrapsToFirst;
  };
  const Case cases[] = {
      {"cycle with wrap", "Cycle", true, true},
      {"cycle without wrap", "Cycle", false, false},
      {"continue with wrap", "Continue", true, false},
      {"unset with wrap", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavWindow& window = AddWindow(Rect{100, 100, 600, 600});
    NavElement& panel = Add(window, Rect{0, 0, 300, 20}, false);
    NavElement& first = Add(panel, Rect{0, 0, 40, 20});
    Add(panel, Rect{60, 0, 40, 20});
    NavElement& last = Add(panel, Rect{120, 0, 40, 20});
    if (c.mode != nullptr) {
      ASSERT_TRUE(Tovi::InstallThreadContext().SetAttachedValueFromString(
          panel, "KeyboardNavigation.DirectionalNavigation", Utf8String(c.mode), Tovi::Local));
    }
    EXPECT_EQ(Predict(last, Tovi::kFocusRight, c.wrap), c.wrapsToFirst ? &first : nullptr);
  }
}

TEST_F(FocusNavigationTest, TheMoveFocusCommandWrapsUnlessItsParameterSaysNot) {
  NavElement& panel = Add(*window_, Rect{0, 0, 300, 20}, false);
  NavElement& first = Add(panel, Rect{0, 0, 40, 20});
  NavElement& last = Add(panel, Rect{60, 0, 40, 20});
  ASSERT_TRUE(Tovi::InstallThreadContext().SetAttachedValueFromString(
      panel, "KeyboardNavigation.DirectionalNavigation", Utf8String("Cycle"), Tovi::Local));
  auto execute = [&](bool noWrap) {
    Tovi::Test::FakeCommand command("ApplicationCommands.MoveFocus", "");
    command.request = Tovi::kFocusRight;
    command.noWrap = noWrap;
    Tovi::ElementExecutedEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Executed));
    args.command = &command;
    args.source = &last;
    args.originalSource = &last;
    last.InvokeEvent(args);
    return command.followUps.size();
  };
  ASSERT_TRUE(last.Focus());
  EXPECT_EQ(execute(true), 1u) << "no wrap: not moved";
  EXPECT_TRUE(last.IsFocused());
  EXPECT_EQ(execute(false), 0u);
  EXPECT_TRUE(first.IsFocused());
}

TEST_F(FocusNavigationTest, WithTheAnchorHiddenAKeyPressOnlyShowsIt) {
  NavElement& left = Add(*window_, Rect{0, 0, 40, 20});
  NavElement& right = Add(*window_, Rect{60, 0, 40, 20});
  ASSERT_TRUE(left.Focus());
  anchorShown_ = false;
  EXPECT_FALSE(left.MoveFocus(Tovi::kFocusRight));
  EXPECT_EQ(anchorShows_, 1);
  EXPECT_TRUE(left.IsFocused()) << "the first press only switches to the anchor";
  EXPECT_TRUE(left.MoveFocus(Tovi::kFocusRight));
  EXPECT_TRUE(right.IsFocused());
  EXPECT_EQ(anchorShows_, 1);

  // Which requests wait for the anchor.
  struct Case {
    int request;
    bool waits;
  };
  const Case cases[] = {{1, true},   {2, true},   {3, true},   {4, true},  {7, true},
                        {8, true},   {13, true},  {14, true},  {9, false}, {10, false},
                        {11, false}, {12, false}, {15, false}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    anchorShown_ = false;
    anchorShows_ = 0;
    const InputElement* answer = Predict(left, c.request);
    EXPECT_EQ(anchorShows_, c.waits ? 1 : 0);
    if (c.waits) {
      EXPECT_EQ(answer, nullptr);
    }
  }
}

TEST_F(FocusNavigationTest, WithoutAnchorHooksKeysMoveAtOnce) {
  // Until the anchor element installs its hooks the anchor counts as shown.
  Tovi::InstallFocusAnchorHooks(Tovi::InstallThreadContext(), {});
  NavElement& left = Add(*window_, Rect{0, 0, 40, 20});
  NavElement& right = Add(*window_, Rect{60, 0, 40, 20});
  ASSERT_TRUE(left.Focus());
  EXPECT_TRUE(left.MoveFocus(Tovi::kFocusRight));
  EXPECT_TRUE(right.IsFocused());
  EXPECT_EQ(anchorShows_, 0);
}

// --- tab order ---

TEST_F(FocusNavigationTest, TabOrderFollowsTheTabIndexAndWrapsInsideTheWindow) {
  // Logical order: one, two, a container holding three, a hidden element,
  // and zero (tab index 0, so first in tab order).
  NavElement& panel = Add(*window_, Rect{0, 0, 600, 600}, false);
  NavElement& one = Add(panel, Rect{0, 0, 40, 20});
  NavElement& two = Add(panel, Rect{60, 0, 40, 20});
  NavElement& container = Add(panel, Rect{0, 100, 200, 100}, false);
  NavElement& three = Add(container, Rect{0, 0, 40, 20});
  NavElement& hidden = Add(panel, Rect{0, 300, 40, 20});
  hidden.SetVisibility(Tovi::Visibility::Collapsed);
  NavElement& zero = Add(panel, Rect{0, 400, 40, 20});
  zero.tabIndex = 0;
  // Another window's elements are never reached.
  NavWindow& other = AddWindow(Rect{700, 100, 200, 200});
  Add(other, Rect{0, 0, 40, 20});

  struct Case {
    const char* name;
    FrameworkElement* from;
    int request;
    FrameworkElement* expected;
  };
  const Case cases[] = {
      {"next from zero", &zero, Tovi::kFocusNextTab, &one},
      {"next from one", &one, Tovi::kFocusNextTab, &two},
      {"next into a container", &two, Tovi::kFocusNextTab, &three},
      {"next from the last wraps past the hidden one", &three, Tovi::kFocusNextTab, &zero},
      {"previous out of a container", &three, Tovi::kFocusPreviousTab, &two},
      {"previous from two", &two, Tovi::kFocusPreviousTab, &one},
      {"previous from the first wraps into the container", &zero, Tovi::kFocusPreviousTab, &three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Predict(*c.from, c.request), c.expected);
  }
}

TEST_F(FocusNavigationTest, AnElementNamingItsTabTargetIsOneStopLandingOnThatPart) {
  // Logical order: before, a one-stop container holding first and second
  // (second named), after.
  NavElement& before = Add(*window_, Rect{0, 0, 40, 20});
  auto& box = Add<OneStopElement>(*window_, Rect{60, 0, 200, 20});
  NavElement& first = Add(box, Rect{0, 0, 40, 20});
  NavElement& second = Add(box, Rect{60, 0, 40, 20});
  NavElement& after = Add(*window_, Rect{300, 0, 40, 20});
  box.target = &second;

  struct Case {
    const char* name;
    FrameworkElement* from;
    int request;
    FrameworkElement* expected;
  };
  const Case cases[] = {
      {"next into the box lands on the named part", &before, Tovi::kFocusNextTab, &second},
      {"previous into the box lands on the named part", &after, Tovi::kFocusPreviousTab, &second},
      {"next from the named part leaves the box", &second, Tovi::kFocusNextTab, &after},
      {"next from another part leaves the box", &first, Tovi::kFocusNextTab, &after},
      {"previous from a part leaves the box, not to the box itself", &first, Tovi::kFocusPreviousTab,
       &before},
      {"the first descendant request is the toolkit's", window_, Tovi::kFocusFirstDescendant, &before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Predict(*c.from, c.request), c.expected);
  }
  box.target = nullptr;
  EXPECT_EQ(Predict(before, Tovi::kFocusNextTab), &box) << "no target: the toolkit's own order";
  // A named part that cannot take the focus falls back to the toolkit.
  box.target = &second;
  second.SetFocusable(false);
  EXPECT_EQ(Predict(before, Tovi::kFocusNextTab), &box);
}

TEST_F(FocusNavigationTest, TabMovesAmongTheWindowsOwnChildren) {
  NavElement& first = Add(*window_, Rect{0, 0, 40, 20});
  NavElement& second = Add(*window_, Rect{60, 0, 40, 20});
  EXPECT_EQ(Predict(first, Tovi::kFocusNextTab), &second);
  EXPECT_EQ(Predict(second, Tovi::kFocusNextTab), &first) << "wraps";
  EXPECT_EQ(Predict(second, Tovi::kFocusPreviousTab), &first);
}

TEST_F(FocusNavigationTest, WindowRequestsCycleThroughTheDesktopsWindows) {
  NavElement& inFirst = Add(*window_, Rect{0, 0, 40, 20});
  NavWindow& second = AddWindow(Rect{0, 0, 50, 50});
  NavWindow& third = AddWindow(Rect{0, 0, 50, 50});
  NavElement& inThird = Add(third, Rect{0, 0, 40, 20});
  // An element straight on the desktop is in no window and offers nothing.
  NavElement& loose = Add(root_, Rect{0, 0, 40, 20});
  loose.tabStop = false;

  EXPECT_EQ(Predict(inFirst, Tovi::kFocusNextWindow), &second);
  EXPECT_EQ(Predict(inFirst, Tovi::kFocusPreviousWindow), &third) << "wraps backwards";
  EXPECT_EQ(Predict(inThird, Tovi::kFocusNextWindow), window_) << "wraps forwards";
  EXPECT_EQ(Predict(loose, Tovi::kFocusNextWindow), nullptr) << "outside any window";

  // A window that cannot take the focus offers its first focusable element.
  second.SetFocusable(false);
  NavElement& inSecond = Add(second, Rect{0, 0, 40, 20});
  EXPECT_EQ(Predict(inFirst, Tovi::kFocusNextWindow), &inSecond);
  inSecond.SetFocusable(false);
  EXPECT_EQ(Predict(inFirst, Tovi::kFocusNextWindow), &third);
}

// --- self, descendants, ancestors ---

TEST_F(FocusNavigationTest, RequestsForTheElementItsDescendantsOrItsAncestors) {
  NavElement& panel = Add(*window_, Rect{0, 0, 600, 600});
  NavElement& holder = Add(panel, Rect{0, 0, 200, 200});
  holder.tabStop = false;
  NavElement& inner = Add(holder, Rect{0, 0, 40, 20});
  NavElement& empty = Add(panel, Rect{0, 300, 40, 20});
  empty.tabStop = false;
  NavElement& hidden = Add(panel, Rect{0, 400, 40, 20});
  hidden.SetVisibility(Tovi::Visibility::Collapsed);
  NavElement& lone = Add(root_, Rect{0, 0, 40, 20});
  lone.tabStop = false;

  struct Case {
    const char* name;
    FrameworkElement* from;
    int request;
    InputElement* expected;
  };
  const Case cases[] = {
      {"15: a tab stop itself", &inner, 15, &inner},
      {"15: else its first focusable descendant", &holder, 15, &inner},
      {"15: else its focusable ancestor", &empty, 15, &panel},
      {"15: else the desktop", &lone, 15, &root_},
      {"15: hidden", &hidden, 15, nullptr},
      {"13: itself", &inner, 13, &inner},
      {"14: a descendant", &holder, 14, &inner},
      {"13: hidden", &hidden, 13, nullptr},
      {"9: the first focusable descendant", &panel, 9, &inner},
      {"9: none", &inner, 9, nullptr},
      {"10: the nearest ancestor that takes the focus", &inner, 10, &panel},
      {"10: not the desktop", &lone, 10, nullptr},
      {"5: no answer", &inner, 5, nullptr},
      {"6: no answer", &inner, 6, nullptr},
      {"16: unknown", &inner, 16, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Predict(*c.from, c.request), c.expected);
  }

  // A focus scope is passed over when looking for an ancestor.
  Tovi::FocusManager::SetIsFocusScope(&panel, true);
  EXPECT_EQ(Predict(inner, Tovi::kFocusAncestor), window_);
  Tovi::FocusManager::SetIsFocusScope(&panel, false);

  // Focusing an element that is no tab stop focuses what it predicts.
  ASSERT_TRUE(holder.Focus());
  EXPECT_TRUE(inner.IsFocused());
}

TEST_F(FocusNavigationTest, AnElementThatLosesTheRightToTheFocusPassesItOn) {
  NavElement& panel = Add(*window_, Rect{0, 0, 600, 600}, false);
  NavElement& holder = Add(panel, Rect{0, 0, 200, 200});
  NavElement& inner = Add(holder, Rect{0, 0, 40, 20});
  NavElement& next = Add(panel, Rect{300, 0, 40, 20});

  // To its first focusable descendant.
  ASSERT_TRUE(holder.Focus());
  holder.tabStop = false;
  holder.OnFocusabilityChanged();
  EXPECT_TRUE(inner.IsFocused());

  // Else to the next element in tab order.
  inner.tabStop = false;
  inner.OnFocusabilityChanged();
  EXPECT_TRUE(next.IsFocused());
}

// --- clicks ---

TEST_F(FocusNavigationTest, AClickFocusesTheElementOrTheOneNavigationPicksForIt) {
  NavElement& panel = Add(*window_, Rect{0, 0, 600, 600});
  NavElement& stop = Add(panel, Rect{0, 0, 40, 20});
  NavElement& holder = Add(panel, Rect{0, 100, 200, 100});
  holder.tabStop = false;
  NavElement& inner = Add(holder, Rect{0, 0, 40, 20});
  NavElement& empty = Add(panel, Rect{0, 300, 40, 20});
  empty.tabStop = false;
  NavElement& plain = Add(panel, Rect{0, 400, 40, 20}, false);
  NavElement& disabled = Add(panel, Rect{0, 500, 40, 20});
  ASSERT_TRUE(disabled.SetIsEnabled(false));

  struct Case {
    const char* name;
    FrameworkElement* clicked;
    InputElement* focused;
  };
  // The window comes first: a window that remembers a focused element
  // passes its focus on to it.
  const Case cases[] = {
      {"a window: what it predicts", window_, window_},
      {"a tab stop", &stop, &stop},
      {"no tab stop: its first focusable descendant", &holder, &inner},
      {"no tab stop, nothing inside: its focusable ancestor", &empty, &panel},
      {"not focusable: its focusable ancestor", &plain, &panel},
      {"disabled: its focusable ancestor", &disabled, &panel},
      {"the desktop", &root_, &root_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clicked == &root_ ? stop.Focus() : root_.Focus());
    FocusNavigation::FocusOnClick(*c.clicked);
    EXPECT_EQ(InputElement::GetFocusedElement(), c.focused);
  }
}

TEST_F(FocusNavigationTest, AClickWithoutAFocusableAncestorGoesToTheWindowsChoice) {
  // The window is a focus scope, so no ancestor search reaches it; the
  // scope's own prediction (itself) takes the click's focus.
  NavElement& plain = Add(*window_, Rect{0, 0, 40, 20}, false);
  Tovi::FocusManager::SetIsFocusScope(window_, true);
  ASSERT_TRUE(root_.Focus());
  Tovi::MouseButtonEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewMouseRightButtonDown));
  InputElement::RaiseEvent(args, &plain);
  EXPECT_EQ(InputElement::GetFocusedElement(), window_);
  Tovi::FocusManager::SetIsFocusScope(window_, false);
}

}  // namespace
