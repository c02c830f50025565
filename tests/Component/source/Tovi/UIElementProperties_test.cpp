#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"

namespace Tovi::Test {
namespace {

using Rect = RectTemplate<float>;
using Yorb::Misc::Utf8String;

std::string Read(const DependencyObject& element, const char* name) {
  Utf8String out;
  EXPECT_TRUE(element.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

// A handler over a function.
class FnHandler final : public Delegate {
 public:
  explicit FnHandler(std::function<void(RoutedEventArgs&)> fn) : fn_(std::move(fn)) {}
  void Invoke(Object*, RoutedEventArgs& args) override { fn_(args); }

 private:
  std::function<void(RoutedEventArgs&)> fn_;
};

class UIElementPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallThreadContext().GetRenderQueue().clear();
    RegisterRoutedEvents(events_);
  }
  void TearDown() override { InstallThreadContext().GetRenderQueue().clear(); }

  StartupList events_;
};

TEST_F(UIElementPropertiesTest, TextFormsAndReadOnlyRules) {
  struct Case {
    const char* name;
    const char* property;
    const char* text;
    ValueSource source;
    bool accepted;
    const char* readBack;
  };
  const Case cases[] = {
      {"the desired size refuses a local write", "DesiredSize", "5,6", Local, false, "0.000000,0.000000"},
      {"visibility by its words", "Visibility", "Hidden", Local, true, "Hidden"},
      {"a boolean", "IsHitTestVisible", "false", Local, true, "False"},
      {"focus-within is read-only", "IsKeyboardFocusWithin", "true", Local, false, "False"},
      {"mouse-over is read-only", "IsMouseOver", "true", Local, false, "False"},
      {"anchor-within is read-only", "IsAnchorWithin", "true", Local, false, "False"},
      {"the transform origin in two floats", "RenderTransformOrigin", "0.5,0.25", Local, true,
       "0.500000,0.250000"},
      {"clip to bounds", "ClipToBounds", "true", Local, true, "True"},
      {"no render transform reads empty", "RenderTransform", "Bogus", Local, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIElement element;
    EXPECT_EQ(element.SetValueFromString(c.property, Utf8String(c.text), c.source), c.accepted);
    EXPECT_EQ(Read(element, c.property), c.readBack);
  }
  UIElement element;
  EXPECT_TRUE(element.SetDesiredSize(Size{5.0f, 6.0f}, Internal)) << "the toolkit's own write passes";
  EXPECT_EQ(Read(element, "DesiredSize"), "5.000000,6.000000");
  EXPECT_FALSE(element.SetRenderSize(Size{1.0f, 2.0f}, Local)) << "RenderSize is read-only too";
  EXPECT_TRUE(element.SetRenderSize(Size{1.0f, 2.0f}, Internal));
}

TEST_F(UIElementPropertiesTest, RenderTransformTextsNameTheOwnTransforms) {
  UIElement element;
  ASSERT_TRUE(element.SetValueFromString("RenderTransform", Utf8String("ScaleTransform"), Local));
  ASSERT_NE(element.GetOwnScaleTransform(), nullptr);
  EXPECT_EQ(element.GetRenderTransform(), element.GetOwnScaleTransform());
  EXPECT_EQ(Read(element, "RenderTransform").rfind("0x", 0), 0u) << "read as the transform's address";
  ASSERT_TRUE(element.SetValueFromString("RenderTransform", Utf8String("RotateTransform"), Local));
  EXPECT_EQ(element.GetRenderTransform(), element.GetOwnRotateTransform());
  // An address (even of a live transform) names nothing.
  const std::string address = Read(element, "RenderTransform");
  EXPECT_FALSE(element.SetValueFromString("RenderTransform", Utf8String(address.c_str()), Local));
}

TEST_F(UIElementPropertiesTest, IsEnabledIsTheOwnValueAndTheHandedDownOne) {
  struct Step {
    const char* name;
    bool value;
    ValueSource source;
    bool effective;
    std::uint8_t packed;
    int notifications;
  };
  constexpr std::uint8_t kStart = UIElement::kEnabledEffective | UIElement::kEnabledAcceptsInherited |
                                  UIElement::kEnabledOwn | UIElement::kEnabledHandedDown;
  const Step steps[] = {
      {"the start", true, Local, true, kStart, 0},
      {"own value off", false, Local, false,
       UIElement::kEnabledAcceptsInherited | UIElement::kEnabledModified | UIElement::kEnabledHandedDown, 1},
      {"handed down off: no effective change", false, Inherited, false,
       UIElement::kEnabledAcceptsInherited | UIElement::kEnabledModified, 1},
      {"own value on: still off", true, Local, false,
       UIElement::kEnabledAcceptsInherited | UIElement::kEnabledModified | UIElement::kEnabledOwn, 1},
      {"handed down on", true, Inherited, true, kStart | UIElement::kEnabledModified, 2},
  };
  UIElement element;
  int notifications = 0;
  FnHandler handler([&](RoutedEventArgs& args) {
    const auto& changed = static_cast<DependencyPropertyChangedRoutedEventArgs&>(args);
    if (std::string(changed.property->name) == "IsEnabled") {
      ++notifications;
    }
  });
  element.AddHandler(*RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged), handler);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(element.SetIsEnabled(s.value, s.source));
    EXPECT_EQ(element.GetIsEnabled(), s.effective);
    EXPECT_EQ(element.IsInputEnabled(), s.effective);
    EXPECT_EQ(element.GetIsEnabledPacked(), s.packed);
    EXPECT_EQ(notifications, s.notifications);
  }
  element.RemoveHandler(&handler);
}

// Counts the focusability hook.
class FocusabilityElement final : public UIElement {
 public:
  void OnFocusabilityChanged() override { ++focusabilityChanges; }
  int focusabilityChanges = 0;
};

TEST_F(UIElementPropertiesTest, InputPropertiesReachTheInputPart) {
  FocusabilityElement element;
  EXPECT_FALSE(element.IsRoutedInputEventInactive()) << "an element takes routed input only when asked";
  ASSERT_TRUE(element.SetValueFromString("IsRoutedInputEventInactive", Utf8String("true"), Local));
  EXPECT_TRUE(element.IsRoutedInputEventInactive());
  ASSERT_TRUE(element.SetValueFromString("Focusable", Utf8String("true"), Local));
  EXPECT_TRUE(element.IsFocusable());
  EXPECT_EQ(element.focusabilityChanges, 1);
  ASSERT_TRUE(element.SetValueFromString("Focusable", Utf8String("true"), Local));
  EXPECT_EQ(element.focusabilityChanges, 1) << "an equal value changes nothing";
  ASSERT_TRUE(element.SetValueFromString("IsHitTestVisible", Utf8String("false"), Local));
  EXPECT_FALSE(element.IsHitTestVisible());
}

TEST_F(UIElementPropertiesTest, ClipToBoundsClipsToTheRenderSizeOfAtLeastOne) {
  struct Case {
    const char* name;
    Size renderSize;
    bool clip;
    Rect expected;
  };
  const Case cases[] = {
      {"0.5 x 0 still clips to one unit", {0.5f, 0.0f}, true, {0.0f, 0.0f, 1.0f, 1.0f}},
      {"the render size", {30.0f, 20.0f}, true, {0.0f, 0.0f, 30.0f, 20.0f}},
      {"one is kept", {1.0f, 1.5f}, true, {0.0f, 0.0f, 1.0f, 1.5f}},
      {"without the flag no clip", {30.0f, 20.0f}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIElement before;
    ASSERT_TRUE(before.SetRenderSize(c.renderSize, Internal));
    ASSERT_TRUE(before.SetClipToBounds(c.clip));
    EXPECT_EQ(before.GetVisualClip(), c.expected) << "flag set after the size";
    UIElement after;
    ASSERT_TRUE(after.SetClipToBounds(c.clip));
    ASSERT_TRUE(after.SetRenderSize(c.renderSize, Internal));
    EXPECT_EQ(after.GetVisualClip(), c.expected) << "size set after the flag";
  }
}

TEST_F(UIElementPropertiesTest, AngleZWithoutRenderTransformLeavesTheVisualTransform) {
  UIElement element;
  ASSERT_TRUE(element.SetValueFromString("RenderTransform.AngleZ", Utf8String("30"), Local));
  ASSERT_NE(element.GetOwnRotateTransform(), nullptr);
  EXPECT_EQ(element.GetOwnRotateTransform()->GetAngleZ(), 30.0f);
  EXPECT_FALSE(element.GetVisualTransform().HasMatrix());

  ASSERT_TRUE(element.SetValueFromString("RenderTransform", Utf8String("RotateTransform"), Local));
  EXPECT_EQ(element.GetVisualTransform().GetMatrix(), element.GetOwnRotateTransform()->GetMatrix());
  ASSERT_TRUE(element.SetValueFromString("RenderTransform.AngleZ", Utf8String("90"), Local));
  EXPECT_EQ(element.GetVisualTransform().GetMatrix(), element.GetOwnRotateTransform()->GetMatrix())
      << "a transform in use is applied again";
  EXPECT_NE(element.GetVisualTransform().GetMatrix(), Media::Matrix::Identity());
}

TEST_F(UIElementPropertiesTest, TheOwnTransformsTurnAboutTheOriginOfTheRenderSize) {
  UIElement element;
  ASSERT_TRUE(element.SetRenderSize(Size{40.0f, 20.0f}, Internal));
  ASSERT_TRUE(element.SetRenderTransformOrigin(Point{0.5f, 0.25f}));
  Media::ScaleTransform& scale = element.EnsureScaleTransform();
  EXPECT_EQ(scale.GetCenterX(), 20.0f);
  EXPECT_EQ(scale.GetCenterY(), 5.0f);
  ASSERT_TRUE(element.SetRenderSize(Size{80.0f, 40.0f}, Internal));
  EXPECT_EQ(scale.GetCenterX(), 40.0f);
  EXPECT_EQ(element.EnsureRotateTransform().GetCenterY(), 10.0f);
}

TEST_F(UIElementPropertiesTest, ChangesRaiseTheirRoutedEvents) {
  LayoutElement parent;
  FixedLeaf child{Size{3.0f, 4.0f}};
  TestDesktop desktop;
  desktop.AddVisualChild(parent);
  parent.AddVisualChild(child);
  std::vector<std::string> events;
  // A handler carries one event.
  std::vector<std::unique_ptr<FnHandler>> handlers;
  for (const RoutedEventId id : {RoutedEventId::DesiredSizeChanged, RoutedEventId::RenderSizeChanged,
                                 RoutedEventId::IsKeyboardFocusWithinChanged}) {
    handlers.push_back(std::make_unique<FnHandler>(
        [&](RoutedEventArgs& args) { events.push_back(args.routedEvent->GetName()); }));
    child.AddHandler(*RoutedEvents::Get(id), *handlers.back());
  }
  child.Measure(Size{100.0f, 100.0f});
  EXPECT_TRUE(parent.IsMeasureQueued()) << "the logical parent hears of the new desired size";
  ASSERT_TRUE(child.SetRenderSize(Size{3.0f, 4.0f}, Internal));
  bool oldValue = true;
  bool newValue = false;
  FnHandler focus([&](RoutedEventArgs& args) {
    const auto& changed = static_cast<RoutedPropertyChangedEventArgs<bool>&>(args);
    oldValue = changed.oldValue;
    newValue = changed.newValue;
  });
  child.AddHandler(*RoutedEvents::Get(RoutedEventId::IsKeyboardFocusWithinChanged), focus);
  ASSERT_TRUE(child.SetIsKeyboardFocusWithin(true, Internal));
  EXPECT_EQ(events, (std::vector<std::string>{"DesiredSizeChanged", "RenderSizeChanged",
                                              "IsKeyboardFocusWithinChanged"}));
  EXPECT_FALSE(oldValue);
  EXPECT_TRUE(newValue);
  for (const auto& handler : handlers) {
    child.RemoveHandler(handler.get());
  }
  child.RemoveHandler(&focus);
}

TEST_F(UIElementPropertiesTest, VisibilityReachesTheVisualAndIsVisibleFollowsTheTree) {
  TestDesktop desktop;
  LayoutElement window;
  LayoutElement inner;
  LayoutElement stray;
  desktop.AddVisualChild(window);
  window.AddVisualChild(inner);
  struct Case {
    const char* name;
    UIElement* changed;
    Visibility visibility;
    bool innerVisible;
  };
  const Case cases[] = {
      {"all visible", &inner, Visibility::Visible, true},
      {"a hidden ancestor hides it", &window, Visibility::Hidden, false},
      {"visible again", &window, Visibility::Visible, true},
      {"collapsed itself", &inner, Visibility::Collapsed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.changed->SetVisibility(c.visibility));
    EXPECT_EQ(c.changed->GetVisualVisibility(), c.visibility == Visibility::Visible);
    EXPECT_EQ(inner.IsVisible(), c.innerVisible);
  }
  EXPECT_FALSE(stray.IsVisible()) << "outside the desktop nothing is visible";
}

TEST_F(UIElementPropertiesTest, EveryStoredChangeOfVisibilityIsCountedOnTheThread) {
  LayoutElement element;
  ThreadContext& context = InstallThreadContext();
  struct Step {
    const char* name;
    std::function<void()> write;
    std::uint64_t counted;
  };
  const Step steps[] = {
      {"typed, told", [&] { element.SetVisibility(Visibility::Hidden); }, 1},
      {"the same value again", [&] { element.SetVisibility(Visibility::Hidden); }, 0},
      {"typed, untold", [&] { element.SetVisibility(Visibility::Collapsed, Local, false); }, 1},
      {"by text",
       [&] { EXPECT_TRUE(element.SetValueFromString("Visibility", Utf8String("Visible"), Local)); }, 1},
      {"by text, the same value",
       [&] { EXPECT_TRUE(element.SetValueFromString("Visibility", Utf8String("Visible"), Local)); }, 0},
      {"refused: a lower source over a local value",
       [&] { element.SetVisibility(Visibility::Hidden, Inherited); }, 0},
      {"another property", [&] { element.SetIsHitTestVisible(false); }, 0},
  };
  for (const Step& step : steps) {
    const std::uint64_t before = context.GetVisibilityChanges();
    step.write();
    EXPECT_EQ(context.GetVisibilityChanges() - before, step.counted) << step.name;
  }
}

TEST_F(UIElementPropertiesTest, MouseEventsPassByAnElementThatIsNotHitTestVisible) {
  struct Case {
    RoutedEventId id;
    bool reaches;
  };
  const Case cases[] = {
      {RoutedEventId::MouseMove, false},  {RoutedEventId::PreviewMouseMove, false},
      {RoutedEventId::MouseEnter, false}, {RoutedEventId::PreviewMouseEnter, false},
      {RoutedEventId::MouseLeave, false}, {RoutedEventId::PreviewMouseLeave, false},
      {RoutedEventId::MouseWheel, true},  {RoutedEventId::DesiredSizeChanged, true},
  };
  for (const Case& c : cases) {
    const RoutedEvent& event = *RoutedEvents::Get(c.id);
    SCOPED_TRACE(event.GetName());
    UIElement element;
    int seen = 0;
    FnHandler handler([&](RoutedEventArgs&) { ++seen; });
    element.AddHandler(event, handler);
    RoutedEventArgs args(&event);
    element.InvokeEvent(args);
    EXPECT_EQ(seen, 1) << "hit-test visible";
    ASSERT_TRUE(element.SetIsHitTestVisible(false));
    RoutedEventArgs again(&event);
    element.InvokeEvent(again);
    EXPECT_EQ(seen, c.reaches ? 2 : 1);
    element.RemoveHandler(&handler);
  }
}

TEST_F(UIElementPropertiesTest, MouseEnterAndLeaveSetIsMouseOver) {
  UIElement element;
  RoutedEventArgs enter(RoutedEvents::Get(RoutedEventId::PreviewMouseEnter));
  element.InvokeEvent(enter);
  EXPECT_TRUE(element.GetIsMouseOver());
  RoutedEventArgs leave(RoutedEvents::Get(RoutedEventId::PreviewMouseLeave));
  element.InvokeEvent(leave);
  EXPECT_FALSE(element.GetIsMouseOver());
}

TEST_F(UIElementPropertiesTest, InputHitTestSearchesTheTopChildFirstWithinTheClips) {
  // root at (100, 100): below (0, 0, 50, 50) and above (10, 10, 20, 20),
  // above's child deep (5, 5, 100, 100) clipped by above to 20 x 20.
  TestDesktop desktop;
  FixedLeaf root{Size{200.0f, 200.0f}, "root"};
  FixedLeaf below{Size{50.0f, 50.0f}, "below"};
  FixedLeaf above{Size{20.0f, 20.0f}, "above"};
  FixedLeaf deep{Size{100.0f, 100.0f}, "deep"};
  desktop.AddVisualChild(root);
  root.AddVisualChild(below);
  root.AddVisualChild(above);
  above.AddVisualChild(deep);
  root.Arrange(Rect{100.0f, 100.0f, 200.0f, 200.0f});
  below.Arrange(Rect{0.0f, 0.0f, 50.0f, 50.0f});
  above.Arrange(Rect{10.0f, 10.0f, 20.0f, 20.0f});
  deep.Arrange(Rect{5.0f, 5.0f, 100.0f, 100.0f});
  for (FixedLeaf* element : {&root, &below, &above, &deep}) {
    element->hits = true;
  }
  ASSERT_TRUE(above.SetRenderSize(Size{20.0f, 20.0f}, Internal));
  ASSERT_TRUE(above.SetClipToBounds(true));
  // A transform does not move the hit area.
  ASSERT_TRUE(below.SetValueFromString("RenderTransform", Utf8String("ScaleTransform"), Local));
  ASSERT_TRUE(below.SetValueFromString("RenderTransform.ScaleX", Utf8String("3"), Local));
  struct Case {
    const char* name;
    Point point;
    InputElement* expected;
  };
  const Case cases[] = {
      {"the child drawn on top first", {120.0f, 120.0f}, &deep},
      {"above's own part left of deep", {112.0f, 112.0f}, &above},
      {"deep outside above's clip falls to below", {135.0f, 135.0f}, &below},
      {"outside the children the root", {180.0f, 180.0f}, &root},
      {"the scale leaves below's area", {160.0f, 120.0f}, &root},
      {"outside everything", {50.0f, 50.0f}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(desktop.InputHitTest(c.point), c.expected);
  }
  UIElement plain;
  desktop.AddVisualChild(plain);
  EXPECT_EQ(plain.InputHitTest(Point{1.0f, 1.0f}), nullptr) << "an element never hits itself";
}

TEST_F(UIElementPropertiesTest, TheVisibleRectIsWhatTheClipsOfTheAncestorsLeave) {
  UIElement outer;
  UIElement middle;
  UIElement inner;
  outer.AddVisualChild(middle);
  middle.AddVisualChild(inner);
  ASSERT_TRUE(outer.SetVisualClip(Rect{0.0f, 0.0f, 50.0f, 50.0f}));
  ASSERT_TRUE(middle.SetVisualOffset(Point{20.0f, 30.0f}));
  ASSERT_TRUE(middle.SetVisualClip(Rect{0.0f, 0.0f, 50.0f, 50.0f}));
  ASSERT_TRUE(inner.SetVisualOffset(Point{40.0f, 10.0f}));
  struct Case {
    const char* name;
    const Media::Visual* ancestor;
    bool keepLastClip;
    Rect expected;
  };
  const Case cases[] = {
      {"up to the root", nullptr, false, {-40.0f, -10.0f, 30.0f, 20.0f}},
      {"up to the middle", &middle, false, {-40.0f, -10.0f, 50.0f, 50.0f}},
      {"only itself: no clip", &inner, false, kUnboundedRect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inner.GetVisibleRect(c.ancestor, c.keepLastClip), c.expected);
  }
  // The middle moved out of the outer clip: nothing is left, unless the
  // last clip is kept.
  ASSERT_TRUE(middle.SetVisualOffset(Point{60.0f, 30.0f}));
  EXPECT_EQ(inner.GetVisibleRect(nullptr, false), Rect{});
  EXPECT_EQ(inner.GetVisibleRect(nullptr, true), (Rect{-100.0f, -40.0f, 50.0f, 50.0f}));
}

}  // namespace
}  // namespace Tovi::Test
