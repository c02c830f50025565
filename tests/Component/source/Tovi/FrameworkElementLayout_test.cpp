// The framework element's measure and arrange over a small tree: sizes,
// margins, limits, alignments, the automatic available size and collapsed
// elements, with the results worked out by hand; the scales, the frame's
// size queues, hit testing and the element's geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/UIElementEventArgs.h"
#include "FrameworkElementTestSupport.h"
#include "VisualTestDoubles.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

using Tovi::HorizontalAlignment;
using Tovi::Point;
using Tovi::RectTemplate;
using Tovi::Size;
using Tovi::Thickness;
using Tovi::VerticalAlignment;
using Tovi::Test::Nest;
using Tovi::Test::ProbeElement;

constexpr float kAuto = Tovi::kAutoLength;
constexpr float kUnbounded = Tovi::kInfiniteLength;

template <class Queue, class Object>
bool IsQueuedIn(const Queue& queue, const Object& object) {
  return std::find(queue.begin(), queue.end(), &object) != queue.end();
}

class FrameworkLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    ClearQueues();
  }
  void TearDown() override { ClearQueues(); }
  void ClearQueues() {
    context_->GetMeasureQueue().clear();
    context_->GetArrangeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetChildSizeQueue().clear();
    context_->GetStyleQueue().clear();
    context_->GetRenderSizeQueue().clear();
  }

  Tovi::ThreadContext* context_ = nullptr;
  // The root of the trees whose elements must be visible or queued.
  Tovi::Test::ProbeDesktop desktop_;
};

struct Limits {
  float width = kAuto;
  float height = kAuto;
  float minWidth = 0.0f;
  float maxWidth = kUnbounded;
};

void Apply(ProbeElement& element, const Limits& limits, const Thickness& margin) {
  element.SetWidth(limits.width);
  element.SetHeight(limits.height);
  element.SetMinWidth(limits.minWidth);
  element.SetMaxWidth(limits.maxWidth);
  element.SetMargin(margin);
}

TEST_F(FrameworkLayoutTest, MeasureConstrainsTheContentAndAddsTheMargins) {
  struct Case {
    const char* name;
    Limits limits;
    Thickness margin;
    Size available;
    Size content;
    Size constraint;
    Size desired;
  };
  const Thickness margins{10, 5, 10, 5};
  const Case cases[] = {
      {"a set width plus margins", {100}, margins, {500, 300}, {30, 20}, {100, 290}, {120, 30}},
      {"a set width whatever the available width", {100}, margins, {50, 50}, {30, 20}, {100, 40}, {120, 30}},
      {"an automatic width takes the room inside the margins",
       {},
       margins,
       {200, 100},
       {30, 20},
       {180, 90},
       {50, 30}},
      {"an automatic available size is unbounded",
       {},
       {},
       {kAuto, kAuto},
       {30, 20},
       {kUnbounded, kUnbounded},
       {30, 20}},
      {"the minimum wins over a smaller maximum",
       {kAuto, kAuto, 80, 40},
       {},
       {200, 100},
       {30, 20},
       {80, 100},
       {80, 20}},
      {"the maximum limits the content",
       {kAuto, kAuto, 0, 20},
       {},
       {200, 100},
       {30, 20},
       {20, 100},
       {20, 20}},
      {"a set height is kept", {kAuto, 15}, margins, {200, 100}, {30, 20}, {180, 15}, {50, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeElement element;
    Apply(element, c.limits, c.margin);
    element.content = c.content;
    const Size desired = element.MeasureCore(c.available);
    EXPECT_EQ(element.lastConstraint, c.constraint);
    EXPECT_EQ(desired, c.desired);
  }
}

TEST_F(FrameworkLayoutTest, ASkinSizeIsTheLeastAnElementMeasuresTo) {
  Tovi::FrameworkElement element;
  // 16 x 16 at the root's skin scale of 0.8.
  EXPECT_FLOAT_EQ(element.GetSkinContentSize().width, 12.8f);
  EXPECT_FLOAT_EQ(element.GetSkinContentSize().height, 12.8f);
  const Size desired = element.MeasureCore(Size{200, 100});
  EXPECT_FLOAT_EQ(desired.width, 12.8f);
  EXPECT_FLOAT_EQ(desired.height, 12.8f);
}

TEST_F(FrameworkLayoutTest, MeasureTakesTheLargestChild) {
  ProbeElement parent;
  ProbeElement wide;
  ProbeElement tall;
  parent.AddLogicalChild(wide);
  parent.AddLogicalChild(tall);
  wide.content = {40, 10};
  tall.content = {10, 60};
  // The probe reports its own content; the default override of a plain
  // element reports the children's largest sizes.
  Tovi::FrameworkElement plain;
  plain.SetSkinSize(Size{});
  plain.AddLogicalChild(wide);
  plain.AddLogicalChild(tall);
  EXPECT_EQ(plain.MeasureCore(Size{200, 100}), (Size{40, 60}));
  EXPECT_EQ(wide.lastConstraint, (Size{200, 100}));
}

struct ArrangeCase {
  const char* name;
  float width;
  HorizontalAlignment horizontal;
  VerticalAlignment vertical;
  Thickness margin;
  RectTemplate<float> finalRect;
  Size actual;
  Point offset;
};

TEST_F(FrameworkLayoutTest, ArrangePlacesTheElementByItsAlignments) {
  const Thickness margins{10, 5, 10, 5};
  const RectTemplate<float> room{0, 0, 200, 100};
  // The content asks for 30 x 20, so the desired size is 50 x 30 with the
  // margins (100 x 20 for a set width of 100 without margins).
  const ArrangeCase cases[] = {
      {"stretch fills the room less the margins",
       kAuto,
       HorizontalAlignment::Stretch,
       VerticalAlignment::Stretch,
       margins,
       room,
       {180, 90},
       {10, 5}},
      {"left and top keep the desired size at the margins",
       kAuto,
       HorizontalAlignment::Left,
       VerticalAlignment::Top,
       margins,
       room,
       {30, 20},
       {10, 5}},
      {"centred in the room inside the margins",
       kAuto,
       HorizontalAlignment::Center,
       VerticalAlignment::Center,
       margins,
       room,
       {30, 20},
       {85, 40}},
      {"right and bottom end at the far margins",
       kAuto,
       HorizontalAlignment::Right,
       VerticalAlignment::Bottom,
       margins,
       room,
       {30, 20},
       {160, 75}},
      {"stretch never moves left of a narrow room",
       100,
       HorizontalAlignment::Stretch,
       VerticalAlignment::Top,
       {},
       {40, 0, 60, 100},
       {100, 20},
       {40, 0}},
      {"centred in a narrow room may",
       100,
       HorizontalAlignment::Center,
       VerticalAlignment::Top,
       {},
       {40, 0, 60, 100},
       {100, 20},
       {20, 0}},
      {"an unbounded room is the desired size",
       kAuto,
       HorizontalAlignment::Stretch,
       VerticalAlignment::Stretch,
       margins,
       {0, 0, kUnbounded, kUnbounded},
       {30, 20},
       {10, 5}},
  };
  for (const ArrangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeElement element;
    element.content = {30, 20};
    element.SetWidth(c.width);
    element.SetMargin(c.margin);
    element.SetHorizontalAlignment(c.horizontal);
    element.SetVerticalAlignment(c.vertical);
    element.Measure(Size{200, 100});
    element.ArrangeCore(c.finalRect);
    EXPECT_EQ((Size{element.GetActualWidth(), element.GetActualHeight()}), c.actual);
    EXPECT_EQ(element.lastArrangeSize, c.actual);
    EXPECT_EQ(element.GetVisualOffset(), c.offset);
  }
}

TEST_F(FrameworkLayoutTest, TheMinimumWinsOverASmallerMaximumWhenArranging) {
  ProbeElement element;
  element.content = {30, 20};
  element.SetMinWidth(80);
  element.SetMaxWidth(40);
  element.Measure(Size{200, 100});
  element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
  EXPECT_EQ(element.GetActualWidth(), 80.0f);
}

TEST_F(FrameworkLayoutTest, ACollapsedElementArrangesToNothing) {
  ProbeElement element;
  element.content = {30, 20};
  element.Measure(Size{200, 100});
  element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
  ASSERT_EQ(element.GetActualWidth(), 200.0f);
  element.SetVisibility(Tovi::Visibility::Collapsed);
  element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
  EXPECT_EQ(element.GetActualWidth(), 0.0f);
  EXPECT_EQ(element.GetActualHeight(), 0.0f);
  EXPECT_EQ(element.GetVisualOffset(), (Point{}));
  EXPECT_EQ(element.lastArrangeSize, (Size{200, 100})) << "the content was not arranged again";
}

TEST_F(FrameworkLayoutTest, ActualSizesRefuseLocalWritesAndFollowTheArrangement) {
  ProbeElement element;
  EXPECT_FALSE(element.SetValueFromString("ActualWidth", Yorb::Misc::Utf8String("10"), Tovi::Local));
  element.content = {30, 20};
  element.Measure(Size{200, 100});
  element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
  EXPECT_EQ(element.GetVisualBounds(), (RectTemplate<float>{0, 0, 200, 100}));
  EXPECT_TRUE(element.IsVisualInvalid());
  EXPECT_TRUE(IsQueuedIn(context_->GetRenderSizeQueue(), element));
  EXPECT_EQ(element.GetRenderSize(), (Size{})) << "the render size follows at the frame";
  Tovi::FrameworkElement::ProcessSizeQueues();
  EXPECT_EQ(element.GetRenderSize(), (Size{200, 100}));
  EXPECT_TRUE(context_->GetRenderSizeQueue().empty());
}

// A handler over a function.
class FnHandler final : public Tovi::Delegate {
 public:
  explicit FnHandler(std::function<void(Tovi::RoutedEventArgs&)> fn) : fn_(std::move(fn)) {}
  void Invoke(Tovi::Object*, Tovi::RoutedEventArgs& args) override { fn_(args); }

 private:
  std::function<void(Tovi::RoutedEventArgs&)> fn_;
};

// The host sees one bounds write with both new values (none when nothing
// changed), whether or not anything hears the actual sizes; a handler of
// DependencyPropertyChanged hears each value that changed, the width first,
// and reads the element's sizes as they stand at that point.
TEST_F(FrameworkLayoutTest, ANewActualSizeReachesTheHostAsOneBoundsWrite) {
  Tovi::StartupList events;
  Tovi::RegisterRoutedEvents(events);
  struct Case {
    const char* name;
    bool heard;
    float width;
    float height;
    std::vector<std::string> bounds;
    std::vector<std::string> changes;
  };
  const Case cases[] = {
      {"both change", false, 120, 80, {"c0 bounds 0,0,120,80"}, {}},
      {"only the width changes", false, 120, 100, {"c0 bounds 0,0,120,100"}, {}},
      {"only the height changes", false, 200, 80, {"c0 bounds 0,0,200,80"}, {}},
      {"nothing changes", false, 200, 100, {}, {}},
      {"both change, heard",
       true,
       120,
       80,
       {"c0 bounds 0,0,120,80"},
       {"ActualWidth 120,100", "ActualHeight 120,80"}},
      {"only the height changes, heard", true, 200, 80, {"c0 bounds 0,0,200,80"}, {"ActualHeight 200,80"}},
      {"nothing changes, heard", true, 200, 100, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tovi::Test::CallLog log;
    Tovi::Test::ContextHost host(log);
    ProbeElement element;
    element.content = {30, 20};
    element.Measure(Size{200, 100});
    element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
    ASSERT_NE(element.GetDrawingContext(), nullptr);
    std::vector<std::string> changes;
    FnHandler handler([&](Tovi::RoutedEventArgs& args) {
      const auto& changed = static_cast<const Tovi::DependencyPropertyChangedRoutedEventArgs&>(args);
      const std::string name = changed.property != nullptr ? changed.property->name : "";
      if (name.rfind("Actual", 0) == 0) {
        changes.push_back(name + " " +
                          Tovi::Test::FormatFloats({element.GetActualWidth(), element.GetActualHeight()}));
      }
    });
    if (c.heard) {
      element.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::DependencyPropertyChanged), handler);
    }
    ClearQueues();
    context_->GetRenderQueue().clear();
    log.clear();
    element.ArrangeCore(RectTemplate<float>{0, 0, c.width, c.height});
    std::vector<std::string> bounds;
    std::copy_if(log.begin(), log.end(), std::back_inserter(bounds),
                 [](const std::string& line) { return line.find(" bounds ") != std::string::npos; });
    EXPECT_EQ(bounds, c.bounds);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(element.GetVisualBounds(), (RectTemplate<float>{0, 0, c.width, c.height}));
    const bool changed = c.width != 200 || c.height != 100;
    EXPECT_EQ(IsQueuedIn(context_->GetRenderSizeQueue(), element), changed);
    EXPECT_EQ(element.IsVisualInvalid(), changed);
    if (c.heard) {
      element.RemoveHandler(&handler);
    }
    element.ReleaseDrawingContexts();
    ClearQueues();
    context_->GetRenderQueue().clear();
  }
}

// An element that records what its render-size hook is told.
class RenderSizeProbe final : public ProbeElement {
 public:
  void OnRenderSizeChanged(const Tovi::SizeChangedInfo& info) override {
    told.push_back(Tovi::Test::FormatFloats({info.newWidth, info.newHeight}));
    ProbeElement::OnRenderSizeChanged(info);
  }
  std::vector<std::string> told;
};

// The frame's render-size write tells the class's hook of a new size whether
// or not a handler exists, raises RenderSizeChanged and DependencyPropertyChanged
// for a handler, and does nothing for an unchanged size.
TEST_F(FrameworkLayoutTest, TheFramesRenderSizeWriteTellsTheHookAndAnyHandler) {
  Tovi::StartupList events;
  Tovi::RegisterRoutedEvents(events);
  struct Case {
    const char* name;
    bool heard;
    float width;
    std::vector<std::string> told;
    std::vector<std::string> heardEvents;
  };
  const Case cases[] = {
      {"a new size", false, 120, {"120,100"}, {}},
      {"the same size", false, 200, {}, {}},
      {"a new size, heard",
       true,
       120,
       {"120,100"},
       {"DependencyPropertyChanged RenderSize", "RenderSizeChanged"}},
      {"the same size, heard", true, 200, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSizeProbe element;
    element.content = {30, 20};
    element.Measure(Size{200, 100});
    element.ArrangeCore(RectTemplate<float>{0, 0, 200, 100});
    Tovi::FrameworkElement::ProcessSizeQueues();
    element.told.clear();
    std::vector<std::string> heard;
    FnHandler propertyHandler([&](Tovi::RoutedEventArgs& args) {
      const auto& changed = static_cast<const Tovi::DependencyPropertyChangedRoutedEventArgs&>(args);
      const std::string name = changed.property != nullptr ? changed.property->name : "";
      if (name == "RenderSize") {
        heard.push_back(std::string(args.routedEvent->GetName()) + " " + name);
      }
    });
    FnHandler sizeHandler([&](Tovi::RoutedEventArgs& args) { heard.push_back(args.routedEvent->GetName()); });
    if (c.heard) {
      element.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::DependencyPropertyChanged),
                         propertyHandler);
      element.AddHandler(*Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RenderSizeChanged), sizeHandler);
    }
    element.ArrangeCore(RectTemplate<float>{0, 0, c.width, 100});
    Tovi::FrameworkElement::ProcessSizeQueues();
    EXPECT_EQ(element.GetRenderSize(), (Size{c.width, 100}));
    EXPECT_EQ(element.told, c.told);
    EXPECT_EQ(heard, c.heardEvents);
    if (c.heard) {
      element.RemoveHandler(&propertyHandler);
      element.RemoveHandler(&sizeHandler);
    }
    ClearQueues();
    context_->GetRenderQueue().clear();
  }
}

TEST_F(FrameworkLayoutTest, AChildDesiredSizeChangeMeasuresAgainUnlessBothSizesAreSet) {
  struct Case {
    const char* name;
    float width;
    float height;
    bool measured;
  };
  const Case cases[] = {{"automatic", kAuto, kAuto, true},
                        {"only the width set", 50, kAuto, true},
                        {"both set", 50, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeElement parent;
    ProbeElement child;
    Nest(desktop_, parent);
    Nest(parent, child);
    parent.SetWidth(c.width);
    parent.SetHeight(c.height);
    ClearQueues();
    parent.OnChildDesiredSizeChanged(child);
    EXPECT_EQ(parent.IsMeasureQueued(), c.measured);
  }
}

TEST_F(FrameworkLayoutTest, TheChildSizeQueueHoldsTheChildAndItsParentLooksAtIt) {
  ProbeElement parent;
  ProbeElement first;
  ProbeElement second;
  ProbeElement orphan;
  Nest(desktop_, parent);
  Nest(parent, first);
  Nest(parent, second);
  ClearQueues();
  second.QueueChildSizeNotification();
  first.QueueChildSizeNotification();
  second.QueueChildSizeNotification();
  orphan.QueueChildSizeNotification();
  const std::vector<Tovi::DependencyObject*> queued = {&second, &first};
  EXPECT_EQ(context_->GetChildSizeQueue(), queued);

  EXPECT_FALSE(Tovi::FrameworkElement::ProcessSizeQueues()) << "the queue was not empty";
  const std::vector<Tovi::FrameworkElement*> told = {&second, &first};
  EXPECT_EQ(parent.sizeChangedChildren, told);
  EXPECT_TRUE(parent.IsMeasureQueued());
  EXPECT_TRUE(Tovi::FrameworkElement::ProcessSizeQueues());
}

TEST_F(FrameworkLayoutTest, TheDesktopRootIsNotToldOfItsChildrensSizes) {
  ProbeElement root;
  ProbeElement child;
  root.AddLogicalChild(child);
  Tovi::InputElement::SetThreadDesktop(&root);
  child.QueueChildSizeNotification();
  Tovi::InputElement::SetThreadDesktop(nullptr);
  EXPECT_TRUE(context_->GetChildSizeQueue().empty());
}

// A parent that sets the scales for its subtree, as windows do.
class ScalingElement : public ProbeElement {
 public:
  float GetLayoutScale() const override { return 2.0f; }
  float GetMarginScale() const override { return 1.5f; }
  float GetSkinScale() const override { return 0.5f; }
};

TEST_F(FrameworkLayoutTest, ScalesComeFromTheParentChain) {
  ProbeElement lone;
  EXPECT_EQ(lone.GetLayoutScale(), 1.0f);
  EXPECT_EQ(lone.GetSkinScale(), 0.8f);
  EXPECT_EQ(lone.GetMarginScale(), 1.0f);
  EXPECT_EQ(lone.GetContentScale(), 1.0f);

  ScalingElement window;
  ProbeElement child;
  window.AddLogicalChild(child);
  child.SetMargin(Thickness{10, 7, -3, 0.5f});
  // Truncated toward zero after scaling.
  EXPECT_EQ(child.GetScaledMargin(), (Thickness{15, 10, -4, 0}));
  child.SetSkinSize(Size{20, 10});
  child.SetSkinPadding(Thickness{2, 1, 2, 1});
  EXPECT_EQ(child.GetSkinContentSize(), (Size{8, 4}));

  child.SetWidth(30);
  child.content = {5, 5};
  EXPECT_EQ(child.MeasureCore(Size{500, 500}), (Size{60 + 15 - 4, 5 + 10}));
}

TEST_F(FrameworkLayoutTest, TheScaledMarginTruncatesAsTheValueTextsDo) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,        -0.0f,   0.5f,           -0.5f,
                          2.999f,      -2.999f, 1e9f,           -1e9f,
                          2.2e9f,      -2.2e9f, 2.147483647e9f, -2.147483648e9f,
                          16777217.0f, kInf,    -kInf,          std::numeric_limits<float>::quiet_NaN(),
                          1e-30f};
  ScalingElement window;
  // A probe's writes take the change chain, a plain element's the quiet
  // path: both scale alike.
  ProbeElement probe;
  FrameworkElement plain;
  for (FrameworkElement* child : {static_cast<FrameworkElement*>(&probe), &plain}) {
    window.AddLogicalChild(*child);
    const float scale = child->GetMarginScale();
    for (std::size_t i = 0; i < std::size(values); ++i) {
      const float v = values[i];
      const float w = values[(i + 5) % std::size(values)];
      child->SetMargin(Thickness{v, w, -v, -w});
      const auto reference = [scale](float side) {
        return static_cast<float>(Tovi::TruncateToInt32(static_cast<double>(side * scale)));
      };
      const Thickness expected{reference(v), reference(w), reference(-v), reference(-w)};
      const Thickness& scaled = child->GetScaledMargin();
      // Compared bit for bit: a zero's sign counts.
      EXPECT_EQ(std::memcmp(&scaled, &expected, sizeof(Thickness)), 0)
          << "margin value " << v << ", " << w << (child == &plain ? " (quiet)" : " (chain)");
    }
  }
}

// A measured size past the 32-bit range (a huge or infinite margin or
// content) is made whole as the value texts' truncation makes it, instead of
// converting out of range.
TEST_F(FrameworkLayoutTest, MeasuredSizesPastTheIntegerRangeSaturate) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    Size content;
    Thickness margin;
  } cases[] = {
      {"in range", {30.5f, 20.9f}, {}},
      {"content past the range", {3e9f, 2.2e9f}, {}},
      {"infinite margin", {30, 20}, {kInf, 0, 0, kInf}},
      {"huge negative margin", {30, 20}, {-3e9f, -3e9f, 0, 0}},
      {"not a number", {std::numeric_limits<float>::quiet_NaN(), 20}, {}},
  };
  const auto reference = [](float value) {
    return static_cast<float>(Tovi::TruncateToInt32(static_cast<double>(value)));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeElement element;
    element.content = c.content;
    element.SetMargin(c.margin);
    const Size available{kInf, kInf};
    const Size core = element.MeasureCore(available);
    element.Measure(available);
    const Size expected{reference(core.width), reference(core.height)};
    const Size desired = element.GetDesiredSize();
    EXPECT_EQ(std::memcmp(&desired, &expected, sizeof(Size)), 0)
        << desired.width << " x " << desired.height << " against " << expected.width << " x "
        << expected.height;
  }
}

TEST_F(FrameworkLayoutTest, InvalidateLayoutTreeAsksTheWholeSubtree) {
  ProbeElement root;
  ProbeElement child;
  ProbeElement grandchild;
  Nest(desktop_, root);
  Nest(root, child);
  Nest(child, grandchild);
  ClearQueues();
  root.InvalidateLayoutTree();
  for (const ProbeElement* element : {&child, &grandchild}) {
    EXPECT_TRUE(element->IsMeasureQueued());
    EXPECT_TRUE(element->IsArrangeQueued());
    EXPECT_TRUE(element->IsVisualInvalid());
  }
  EXPECT_FALSE(root.IsMeasureQueued());
}

TEST_F(FrameworkLayoutTest, SkinSizeAsksForAMeasureAndPaddingForARedraw) {
  ProbeElement element;
  Nest(desktop_, element);
  ClearQueues();
  element.SetSkinSize(Size{});
  EXPECT_FALSE(element.IsMeasureQueued()) << "unchanged";
  element.SetSkinPadding(Thickness{1, 1, 1, 1});
  EXPECT_FALSE(element.IsMeasureQueued());
  EXPECT_TRUE(element.IsVisualInvalid());
  element.SetSkinSize(Size{10, 10});
  EXPECT_TRUE(element.IsMeasureQueued());
  EXPECT_EQ(element.GetSkinContentSize(), (Size{8 * 0.8f, 8 * 0.8f}));
}

TEST_F(FrameworkLayoutTest, HitTestingCoversTheActualSizeWithinTheClip) {
  ProbeElement element;
  Nest(desktop_, element);
  element.content = {100, 50};
  element.SetHorizontalAlignment(HorizontalAlignment::Left);
  element.SetVerticalAlignment(VerticalAlignment::Top);
  element.Measure(Size{500, 500});
  element.ArrangeCore(RectTemplate<float>{0, 0, 500, 500});
  ASSERT_EQ(element.GetActualWidth(), 100.0f);
  struct Case {
    const char* name;
    Point point;
    bool clipped;
    bool hit;
  };
  const Case cases[] = {
      {"top left corner is inside", {0, 0}, false, true},
      {"just inside the far corner", {99.5f, 49.5f}, false, true},
      {"the right edge is outside", {100, 10}, false, false},
      {"left of the element", {-1, 0}, false, false},
      {"outside the clip", {5, 5}, true, false},
      {"inside the clip", {15, 15}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    element.SetVisualClip(c.clipped ? RectTemplate<float>{10, 10, 20, 20} : RectTemplate<float>{});
    Tovi::Media::PointHitTestResult result;
    element.HitTestCore(Tovi::Media::PointHitTestParameters(c.point), result);
    EXPECT_EQ(result.visualHit, c.hit ? &element : nullptr);
    if (c.hit) {
      EXPECT_EQ(result.point.x, c.point.x);
      EXPECT_EQ(result.point.y, c.point.y);
    }
  }
  // An element no desktop reaches is not visible: no hits.
  desktop_.RemoveLogicalChild(element);
  Tovi::Media::PointHitTestResult hidden;
  element.HitTestCore(Tovi::Media::PointHitTestParameters(Point{15, 15}), hidden);
  EXPECT_EQ(hidden.visualHit, nullptr) << "outside the desktop's tree";

  ProbeElement empty;
  Nest(desktop_, empty);
  Tovi::Media::PointHitTestResult result;
  empty.HitTestCore(Tovi::Media::PointHitTestParameters(Point{0, 0}), result);
  EXPECT_EQ(result.visualHit, nullptr) << "an empty element never hits";
}

// Lays `element` out at (x, y) with the size `size`.
void Place(ProbeElement& element, float x, float y, Size size) {
  element.content = size;
  element.SetHorizontalAlignment(HorizontalAlignment::Left);
  element.SetVerticalAlignment(VerticalAlignment::Top);
  element.Measure(size);
  element.ArrangeCore(RectTemplate<float>{x, y, size.width, size.height});
}

TEST_F(FrameworkLayoutTest, TheHitTestPassesOverWhatCannotTakeThePoint) {
  // panel (0, 0, 100, 100) holds lower (0, 0, 50, 50) and on top of it
  // hidden (0, 0, 20, 20), deaf (25, 0, 20, 20) and shown (0, 25, 20, 20);
  // then a plain visual at (60, 60) holding inner (5, 5, 20, 20).
  ProbeElement panel;
  ProbeElement lower;
  ProbeElement hidden;
  ProbeElement deaf;
  ProbeElement shown;
  ProbeElement inner;
  Tovi::Media::Visual group;
  Nest(desktop_, panel);
  for (ProbeElement* child : {&lower, &hidden, &deaf, &shown}) {
    Nest(panel, *child);
  }
  panel.AddLogicalChild(inner);
  panel.AddVisualChild(group);
  group.AddVisualChild(inner);
  group.SetVisualOffset(Point{60, 60});
  hidden.SetVisibility(Tovi::Visibility::Hidden);
  deaf.SetIsHitTestVisible(false);
  Place(panel, 0, 0, Size{100, 100});
  Place(lower, 0, 0, Size{50, 50});
  Place(hidden, 0, 0, Size{20, 20});
  Place(deaf, 25, 0, Size{20, 20});
  Place(shown, 0, 25, Size{20, 20});
  Place(inner, 5, 5, Size{20, 20});
  ASSERT_EQ(inner.GetVisualOffset(), (Point{5, 5}));

  struct Case {
    const char* name;
    Point point;
    Tovi::InputElement* expected;
  };
  const Case open[] = {
      {"the child on top", {10, 30}, &shown},
      {"a hidden child falls to the one below", {10, 10}, &lower},
      {"so does one out of hit testing", {30, 10}, &lower},
      {"beside the children the panel", {55, 10}, &panel},
      {"an element below a plain visual", {70, 70}, &inner},
      {"the plain visual itself never hits", {62, 62}, &panel},
      {"left of the tree nothing", {-5, 10}, nullptr},
  };
  for (const Case& c : open) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(desktop_.InputHitTest(c.point), c.expected);
  }
  // A clip on the plain visual bounds its whole subtree.
  group.SetVisualClip(RectTemplate<float>{0, 0, 8, 8});
  const Case clipped[] = {
      {"inside the clip the element still hits", {66, 66}, &inner},
      {"outside it the element is cut away", {70, 70}, &panel},
  };
  for (const Case& c : clipped) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(desktop_.InputHitTest(c.point), c.expected);
  }
}

TEST_F(FrameworkLayoutTest, TheHitTestFollowsEveryNewActualSizeOfALeaf) {
  // panel (0, 0, 100, 100) holds one leaf at (0, 0) laid out again and
  // again: the search passes a leaf by its size, so each new size counts.
  ProbeElement panel;
  ProbeElement leaf;
  Nest(desktop_, panel);
  Nest(panel, leaf);
  Place(panel, 0, 0, Size{100, 100});
  struct Case {
    const char* name;
    Size size;
    Point point;
    Tovi::InputElement* expected;
  };
  const Case cases[] = {
      {"inside the first size", {20, 20}, {15, 15}, &leaf},
      {"grown: a point beyond the old size", {40, 40}, {35, 35}, &leaf},
      {"shrunk: the same point falls to the panel", {10, 10}, {35, 35}, &panel},
      {"shrunk: inside the new size", {10, 10}, {5, 5}, &leaf},
      {"empty: never hit", {0, 0}, {0, 0}, &panel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(leaf, 0, 0, c.size);
    ASSERT_EQ(leaf.GetActualWidth(), c.size.width);
    EXPECT_EQ(desktop_.InputHitTest(c.point), c.expected);
  }
  leaf.SetVisibility(Tovi::Visibility::Collapsed);
  Place(leaf, 0, 0, Size{30, 30});
  EXPECT_EQ(desktop_.InputHitTest(Point{5, 5}), &panel) << "a collapsed leaf";
}

TEST_F(FrameworkLayoutTest, GeometryFollowsTheActualSizeAndOffsets) {
  ProbeElement element;
  element.content = {100, 50};
  element.SetHorizontalAlignment(HorizontalAlignment::Left);
  element.SetVerticalAlignment(VerticalAlignment::Top);
  element.SetMargin(Thickness{7, 3, 0, 0});
  element.Measure(Size{500, 500});
  element.ArrangeCore(RectTemplate<float>{0, 0, 500, 500});
  EXPECT_EQ(element.GetBoundsRect(false), (RectTemplate<float>{0, 0, 100, 50}));
  EXPECT_EQ(element.GetNavigationPoint(false), (Point{0, 25}));
  EXPECT_EQ(element.GetAnchorPosition(), (Point{7, 28}));
}

// A parent that presents scrolled content.
class PresenterElement : public ProbeElement {
 public:
  FrameworkElement* GetScrollContentPresenter() const override { return const_cast<PresenterElement*>(this); }
};

TEST_F(FrameworkLayoutTest, AncestorQueriesClimbTheLogicalTree) {
  Tovi::Test::WindowDouble window;
  PresenterElement presenter;
  ProbeElement inner;
  window.AddLogicalChild(presenter);
  presenter.AddLogicalChild(inner);
  EXPECT_EQ(inner.GetContainingWindow(), &window);
  EXPECT_EQ(window.GetContainingWindow(), &window);
  EXPECT_TRUE(Tovi::FrameworkElement::IsWindow(&window));
  EXPECT_FALSE(Tovi::FrameworkElement::IsWindow(&inner));
  EXPECT_EQ(inner.GetScrollContentPresenter(), &presenter);
  EXPECT_EQ(window.GetScrollContentPresenter(), nullptr);
  ProbeElement lone;
  EXPECT_EQ(lone.GetContainingWindow(), nullptr);
  EXPECT_EQ(lone.GetNavigationScope(), nullptr);
}

// A parent that records what it is asked to bring into view.
class ViewRecorder : public ProbeElement {
 public:
  void BringIntoView(const RectTemplate<float>& rect) override { asked.push_back(rect); }
  std::vector<RectTemplate<float>> asked;
};

TEST_F(FrameworkLayoutTest, BringIntoViewAsksTheParentInItsCoordinates) {
  ViewRecorder parent;
  ProbeElement child;
  parent.AddLogicalChild(child);
  child.content = {40, 30};
  child.SetHorizontalAlignment(HorizontalAlignment::Left);
  child.SetVerticalAlignment(VerticalAlignment::Top);
  child.SetMargin(Thickness{5, 6, 0, 0});
  child.Measure(Size{200, 200});
  child.ArrangeCore(RectTemplate<float>{0, 0, 200, 200});
  child.BringIntoView();
  child.BringIntoView(RectTemplate<float>{1, 2, 3, 4});
  const std::vector<RectTemplate<float>> expected = {{5, 6, 40, 30}, {6, 8, 3, 4}};
  EXPECT_EQ(parent.asked, expected);
  ProbeElement lone;
  lone.BringIntoView();  // nothing to ask
}

TEST_F(FrameworkLayoutTest, AScrollContentPanelIsBoundedByWhatCanBeSeen) {
  // The panel lies 20 across and 10 down beyond the top left corner of a
  // viewport that shows 50 x 100 of it.
  ProbeElement viewport;
  ASSERT_TRUE(viewport.SetVisualClip(RectTemplate<float>{0, 0, 50, 100}));
  ProbeElement panel;
  viewport.AddVisualChild(panel);
  panel.content = {100, 60};
  panel.SetHorizontalAlignment(HorizontalAlignment::Left);
  panel.SetVerticalAlignment(VerticalAlignment::Top);
  panel.Measure(Size{500, 500});
  panel.ArrangeCore(RectTemplate<float>{0, 0, 500, 500});
  ASSERT_TRUE(panel.SetVisualOffset(Point{-20, -10}));
  EXPECT_EQ(panel.GetBoundsRect(false), (RectTemplate<float>{0, 0, 100, 60}));
  EXPECT_EQ(panel.GetBoundsRect(true), (RectTemplate<float>{20, 10, 50, 50}));
  EXPECT_EQ(panel.GetNavigationPoint(true), (Point{20, 25}));
  ASSERT_TRUE(panel.SetIsScrollContentPanel(true));
  EXPECT_EQ(panel.GetBoundsRect(false), (RectTemplate<float>{20, 10, 50, 50}));
}

TEST_F(FrameworkLayoutTest, AScrollContentPanelKeepsAtLeastItsDesiredSize) {
  ProbeElement panel;
  panel.content = {300, 200};
  panel.SetMargin(Thickness{10, 10, 10, 10});
  ASSERT_TRUE(panel.SetIsScrollContentPanel(true));
  panel.Measure(Size{500, 500});
  // The room is smaller than the content: the panel stays as large as it
  // asked for, less its margins.
  panel.ArrangeCore(RectTemplate<float>{0, 0, 100, 80});
  EXPECT_EQ(panel.GetActualWidth(), 300.0f);
  EXPECT_EQ(panel.GetActualHeight(), 200.0f);
}

TEST_F(FrameworkLayoutTest, InitializeMarksTheElement) {
  ProbeElement element;
  EXPECT_FALSE(element.IsFrameworkInitialized());
  element.Initialize();
  EXPECT_TRUE(element.IsFrameworkInitialized());
  EXPECT_TRUE(element.IsInitialized());
}

}  // namespace
