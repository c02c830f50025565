// The keyboard anchor element: its singleton and looks, the appearances it
// switches between, the events its focus target gets, following the target
// once per frame, and the anchors it deletes; the keyboard front.

#include "Component/source/Tovi/Input/AnchorElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::InputElement;
using Tovi::Point;
using Tovi::RoutedEventArgs;
using Tovi::Visibility;
using Tovi::Input::Anchor;
using Tovi::Input::AnchorElement;
using Tovi::Input::AnchorShape;
using Tovi::Input::Keyboard;
using Tovi::Test::Nest;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

using Rect = Tovi::RectTemplate<float>;

constexpr const char* kDefaultStyle = "system/common/default.style";

// A focusable element that logs the anchor events it receives.
class AnchorProbe final : public ProbeElement {
 public:
  explicit AnchorProbe(std::vector<std::string>& log) : log_(log) {}
  // The element's own answer, not the probe's stand-in.
  bool QueryIsAnchorWithin() const override { return FrameworkElement::QueryIsAnchorWithin(); }
  void OnGotAnchor(RoutedEventArgs& args) override {
    log_.push_back("GotAnchor");
    ProbeElement::OnGotAnchor(args);
  }
  void OnLostAnchor(RoutedEventArgs& args) override {
    log_.push_back("LostAnchor");
    ProbeElement::OnLostAnchor(args);
  }
  void OnAnchorVisibleChanged(RoutedEventArgs& args) override {
    log_.push_back("AnchorVisibleChanged");
    ProbeElement::OnAnchorVisibleChanged(args);
  }

 private:
  std::vector<std::string>& log_;
};

// An anchor appearance that tells when it is deleted.
class CountedAnchor final : public Anchor {
 public:
  explicit CountedAnchor(int& deleted) : Anchor(AnchorShape{}), deleted_(deleted) {}
  ~CountedAnchor() override { ++deleted_; }

 private:
  int& deleted_;
};

void Place(FrameworkElement& element, const Rect& rect) {
  element.Measure(Tovi::Size{rect.width, rect.height});
  element.ArrangeCore(rect);
}

class AnchorElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    InputElement::SetThreadDesktop(&desktop_);
    desktop_.SetFocusable(true);
    Place(desktop_, Rect{0, 0, 1000, 1000});
    anchor_.reset(AnchorElement::Create(Utf8String(kDefaultStyle)));
    ASSERT_NE(anchor_, nullptr);
    Nest(desktop_, *anchor_);
  }
  void TearDown() override {
    anchor_.reset();
    InputElement::SetThreadDesktop(nullptr);
    while (!elements_.empty()) {
      elements_.pop_back();
    }
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  AnchorProbe& AddTarget(const Rect& rect) {
    auto element = std::make_unique<AnchorProbe>(log_);
    AnchorProbe& added = *element;
    elements_.push_back(std::move(element));
    Nest(desktop_, added);
    desktop_.AddInputChild(&added);
    added.SetFocusable(true);
    Place(added, rect);
    return added;
  }

  Tovi::StartupList events_;
  Tovi::Test::ProbeDesktop desktop_;
  std::vector<std::unique_ptr<FrameworkElement>> elements_;
  std::unique_ptr<AnchorElement> anchor_;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(AnchorElementTest, OneElementPerThreadDressedAsTheAnchor) {
  EXPECT_EQ(AnchorElement::Get(), anchor_.get());
  EXPECT_EQ(AnchorElement::Create(Utf8String("other.style")), anchor_.get()) << "later calls reuse it";
  EXPECT_STREQ(anchor_->GetToviStyleFile().GetBuffer(), "other.style");
  AnchorElement::SetStyleFile(Utf8String(kDefaultStyle));
  EXPECT_STREQ(anchor_->GetToviStyleFile().GetBuffer(), kDefaultStyle);
  EXPECT_TRUE(anchor_->IsKindOf("Anchor"));
  EXPECT_TRUE(anchor_->IsKindOf("FrameworkElement"));
  EXPECT_EQ(anchor_->GetHorizontalAlignment(), Tovi::HorizontalAlignment::Left);
  EXPECT_EQ(anchor_->GetVerticalAlignment(), Tovi::VerticalAlignment::Top);
  EXPECT_FLOAT_EQ(anchor_->GetDrawOrder(), AnchorElement::kDrawOrder);
  EXPECT_EQ(anchor_->GetOffset(), (Point{0.0f, 0.0f}));
  EXPECT_EQ(anchor_->GetCurrentAppearance(), nullptr);

  anchor_.reset();
  EXPECT_EQ(AnchorElement::Get(), nullptr);
  EXPECT_FALSE(AnchorElement::IsAnchorShown());
  AnchorElement::SetAnchorShown(true);  // nothing to show: no effect
  AnchorElement::SetAnchor(nullptr);
  EXPECT_FALSE(AnchorElement::IsAnchorShown());
}

TEST_F(AnchorElementTest, ShowingAppearances) {
  const auto first = std::make_unique<Anchor>(AnchorShape{});
  const auto second = std::make_unique<Anchor>(AnchorShape{});
  ASSERT_EQ(anchor_->GetRegisteredAnchors().size(), 2u) << "anchors register when made";
  EXPECT_EQ(first->GetVisibility(), Visibility::Collapsed) << "registering collapses";

  AnchorElement::SetAnchor(first.get());
  EXPECT_EQ(anchor_->GetCurrentAppearance(), first.get());
  EXPECT_EQ(first->GetVisibility(), Visibility::Visible);
  EXPECT_EQ(first->GetLogicalParent(), anchor_.get()) << "a parentless appearance becomes a child";
  EXPECT_EQ(first->GetVisualParent(), anchor_.get());

  // The same appearance again changes nothing, even a collapse done meanwhile.
  first->SetVisibility(Visibility::Collapsed);
  AnchorElement::SetAnchor(first.get());
  EXPECT_EQ(first->GetVisibility(), Visibility::Collapsed);
  first->SetVisibility(Visibility::Visible);

  AnchorElement::SetAnchor(second.get());
  EXPECT_EQ(first->GetVisibility(), Visibility::Collapsed);
  EXPECT_EQ(second->GetVisibility(), Visibility::Visible);

  AnchorElement::SetAnchor(nullptr);
  EXPECT_EQ(anchor_->GetCurrentAppearance(), nullptr);
  EXPECT_EQ(second->GetVisibility(), Visibility::Collapsed);
  EXPECT_EQ(anchor_->GetRegisteredAnchors().size(), 2u) << "null leaves the list alone";

  // Any element can be shown; it is not an anchor, so it is not listed.
  ProbeElement plain;
  AnchorElement::SetAnchor(&plain);
  EXPECT_EQ(anchor_->GetRegisteredAnchors().size(), 2u);
  AnchorElement::SetAnchor(nullptr);
  anchor_->RemoveVisualChild(plain);
  anchor_->RemoveLogicalChild(plain);
  anchor_->RemoveVisualChild(*first);
  anchor_->RemoveLogicalChild(*first);
  anchor_->RemoveVisualChild(*second);
  anchor_->RemoveLogicalChild(*second);
}

TEST_F(AnchorElementTest, AnAnchorThatGoesLeavesTheListAndTheCurrentAppearance) {
  auto anchor = std::make_unique<Anchor>(AnchorShape{});
  AnchorElement::SetAnchor(anchor.get());
  anchor_->RemoveVisualChild(*anchor);
  anchor_->RemoveLogicalChild(*anchor);
  anchor.reset();
  EXPECT_EQ(anchor_->GetCurrentAppearance(), nullptr);
  EXPECT_TRUE(anchor_->GetRegisteredAnchors().empty());
}

TEST_F(AnchorElementTest, DestroyingTheElementDeletesTheAnchorsStillRegistered) {
  int deleted = 0;
  new CountedAnchor(deleted);
  AnchorElement::SetAnchor(new CountedAnchor(deleted));  // also its child, shown
  auto kept = std::make_unique<CountedAnchor>(deleted);
  kept.reset();  // unregisters itself first
  EXPECT_EQ(deleted, 1);
  anchor_.reset();
  EXPECT_EQ(deleted, 3);

  // An anchor set forgets the anchors deleted under it.
  anchor_.reset(AnchorElement::Create(Utf8String(kDefaultStyle)));
  const Tovi::Input::Anchors anchors;
  EXPECT_NE(anchors.Get(AnchorShape{}), nullptr);
  anchor_.reset();
  EXPECT_EQ(anchors.Get(AnchorShape{}), nullptr);
}

TEST_F(AnchorElementTest, FocusMovesRaiseAnchorEventsOnlyWhileTheAnchorIsShown) {
  struct Case {
    const char* name;
    bool shown;
    bool throughElement;  // the element's own Focus rather than the keyboard front
    Log first;            // the first element gaining focus
    Log second;           // focus moving on to the second
  };
  const Case cases[] = {
      {"hidden", false, false, {}, {}},
      {"shown", true, false, {"GotAnchor"}, {"LostAnchor", "GotAnchor"}},
      {"shown, focused by the element itself", true, true, {"GotAnchor"}, {"LostAnchor", "GotAnchor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnchorProbe& a = AddTarget(Rect{10, 10, 40, 20});
    AnchorProbe& b = AddTarget(Rect{60, 10, 40, 20});
    AnchorElement::SetAnchorShown(c.shown);
    ASSERT_EQ(AnchorElement::IsAnchorShown(), c.shown);
    const auto focus = [&](AnchorProbe& element) -> Tovi::InputElement* {
      if (!c.throughElement) {
        return Keyboard::Focus(element);
      }
      element.Focus();
      return AnchorElement::GetFocusTarget();
    };
    log_.clear();
    EXPECT_EQ(focus(a), &a);
    EXPECT_EQ(log_, c.first);
    log_.clear();
    EXPECT_EQ(focus(b), &b);
    EXPECT_EQ(log_, c.second);
    desktop_.Focus();
    AnchorElement::SetFocusTarget(nullptr);
  }
}

TEST_F(AnchorElementTest, ShowingAndHidingTellTheFocusTarget) {
  const auto look = std::make_unique<Anchor>(AnchorShape{});
  AnchorProbe& target = AddTarget(Rect{10, 10, 40, 20});
  AnchorElement::SetAnchorShown(false);
  Keyboard::Focus(target);
  AnchorElement::SetAnchor(look.get());
  log_.clear();

  struct Step {
    const char* name;
    bool show;
    Log events;
  };
  const Step steps[] = {
      {"show", true, {"AnchorVisibleChanged", "GotAnchor"}},
      {"show again", true, {}},
      {"hide", false, {"AnchorVisibleChanged", "LostAnchor"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    AnchorElement::SetAnchorShown(step.show);
    EXPECT_EQ(AnchorElement::IsAnchorShown(), step.show);
    EXPECT_EQ(anchor_->GetIsAnchorVisible(), step.show);
    EXPECT_EQ(log_, step.events);
    log_.clear();
  }
  EXPECT_EQ(look->GetVisibility(), Visibility::Visible) << "showing re-shows the appearance";

  // The target's IsAnchorWithin follows: shown anchor and focus within.
  EXPECT_FALSE(target.GetIsAnchorWithin());
  AnchorElement::SetAnchorShown(true);
  EXPECT_TRUE(target.GetIsAnchorWithin());
  AnchorElement::SetAnchorShown(false);
  EXPECT_FALSE(target.GetIsAnchorWithin());
  anchor_->RemoveVisualChild(*look);
  anchor_->RemoveLogicalChild(*look);
}

TEST_F(AnchorElementTest, ThePositionFollowsTheTargetOncePerFrameAfterAnInvalidation) {
  AnchorProbe& target = AddTarget(Rect{100, 40, 40, 20});
  Keyboard::Focus(target);
  const Point first = target.GetAnchorPosition();
  ASSERT_FALSE(AnchorElement::IsPositionValid()) << "a focus change invalidates";

  auto& hooks = Tovi::InstallThreadContext().GetFramePassHooks();
  ASSERT_TRUE(hooks.updateAnchorPosition);
  hooks.updateAnchorPosition();
  EXPECT_EQ(anchor_->GetOffset(), first);
  EXPECT_TRUE(AnchorElement::IsPositionValid());

  // A second pass in the same frame, or any pass without an invalidation,
  // leaves the offset alone.
  const Point elsewhere{1.0f, 2.0f};
  anchor_->SetOffset(elsewhere);
  AnchorElement::UpdatePosition();
  EXPECT_EQ(anchor_->GetOffset(), elsewhere);
  hooks.invalidateAnchorPosition();
  AnchorElement::UpdatePosition();
  EXPECT_EQ(anchor_->GetOffset(), first);

  // Moving the focused target invalidates the position by itself.
  Place(target, Rect{300, 200, 40, 20});
  const Point moved = target.GetAnchorPosition();
  ASSERT_NE(moved, first);
  EXPECT_FALSE(AnchorElement::IsPositionValid());
  AnchorElement::UpdatePosition();
  EXPECT_EQ(anchor_->GetOffset(), moved);

  // Without a focus target the pass only marks the position valid.
  desktop_.Focus();
  AnchorElement::SetFocusTarget(nullptr);
  AnchorElement::UpdatePosition();
  EXPECT_TRUE(AnchorElement::IsPositionValid());
  EXPECT_EQ(anchor_->GetOffset(), moved);
}

TEST_F(AnchorElementTest, TheTargetFollowsWhateverTakesTheFocus) {
  AnchorProbe& target = AddTarget(Rect{10, 10, 40, 20});
  Keyboard::Focus(target);
  EXPECT_EQ(AnchorElement::GetFocusTarget(), &target);
  desktop_.Focus();
  EXPECT_EQ(AnchorElement::GetFocusTarget(), &desktop_) << "the old target is no longer followed";
}

TEST_F(AnchorElementTest, ArrangingMovesTheRectangleByTheOffset) {
  anchor_->SetOffset(Point{30.0f, 45.0f});
  Place(*anchor_, Rect{5, 5, 20, 10});
  EXPECT_EQ(anchor_->GetVisualOffset(), (Point{35.0f, 50.0f}));
}

TEST_F(AnchorElementTest, TheElementDrivesFocusNavigationsAnchorHooks) {
  AnchorProbe& left = AddTarget(Rect{10, 10, 40, 20});
  AnchorProbe& right = AddTarget(Rect{60, 10, 40, 20});
  AnchorElement::SetAnchorShown(false);
  Keyboard::Focus(left);
  EXPECT_FALSE(left.MoveFocus(Tovi::kFocusRight)) << "the first key only shows the anchor";
  EXPECT_TRUE(AnchorElement::IsAnchorShown());
  EXPECT_TRUE(left.IsFocused());
  EXPECT_TRUE(left.MoveFocus(Tovi::kFocusRight));
  EXPECT_TRUE(right.IsFocused());
  // Focus set directly (not through the keyboard front) still navigates.
  EXPECT_TRUE(right.MoveFocus(Tovi::kFocusLeft));
  EXPECT_TRUE(left.IsFocused());
  anchor_.reset();
  EXPECT_FALSE(Tovi::InstallThreadContext().GetFramePassHooks().updateAnchorPosition);
}

TEST(KeyboardTest, TextEntryFlagAndPrimaryDevice) {
  EXPECT_FALSE(Keyboard::IsTextEntryActive());
  Keyboard::SetTextEntryActive(true);
  EXPECT_TRUE(Keyboard::IsTextEntryActive());
  Keyboard::SetTextEntryActive(false);
  EXPECT_FALSE(Keyboard::IsTextEntryActive());
  EXPECT_EQ(&Keyboard::GetPrimaryDevice(), &Tovi::Input::KeyboardDevice::GetCurrent());
}

}  // namespace
