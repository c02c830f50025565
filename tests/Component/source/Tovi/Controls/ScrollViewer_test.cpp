#include "Component/source/Tovi/Controls/ScrollViewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/FramePassTimers.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::scroll_viewer_test {

using Tovi::HorizontalAlignment;
using Tovi::RoutedEventId;
using Tovi::ScrollBarVisibility;
using Tovi::Size;
using Tovi::VerticalAlignment;
using Tovi::Visibility;
using Tovi::Controls::ScrollChangedEventArgs;
using Tovi::Controls::ScrollEventArgs;
using Tovi::Controls::ScrollViewer;
using Tovi::Controls::StackPanel;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;
using Tovi::Test::ProbeElement;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

// The host's clock, in milliseconds, set by the test.
class ClockHost final : public Tovi::Test::NullToviHost {
 public:
  FrameTicks GetTime() override { return FrameTicks(static_cast<std::int64_t>(now) * kTicksPerMillisecond); }
  std::uint64_t now = 1000;
};

constexpr float kRowHeight = 40.0f;
constexpr int kRows = 50;
constexpr float kExtent = kRowHeight * kRows;
constexpr std::uint64_t kFrame = 20;

// A tall stack panel of fixed rows.
struct TallContent {
  explicit TallContent(int rows = kRows, float rowHeight = kRowHeight) : leaves(rows) {
    for (ProbeElement& leaf : leaves) {
      leaf.content = Size{100.0f, rowHeight};
      panel.GetChildren().Add(leaf);
    }
  }
  StackPanel panel;
  std::vector<ProbeElement> leaves;
};

class ScrollViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    Tovi::RegisterRoutedEvents(events_);
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
    Tovi::Threading::InstallFramePassTimers();
  }
  void TearDown() override { Reset(); }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  // The viewer at 300 x 200 below the desktop, laid out and updated.
  void Show(ScrollViewer& viewer, Tovi::FrameworkElement* content) {
    viewer.SetContent(content);
    viewer.SetWidth(300.0f);
    viewer.SetHeight(200.0f);
    viewer.SetHorizontalAlignment(HorizontalAlignment::Left);
    viewer.SetVerticalAlignment(VerticalAlignment::Top);
    Tovi::Test::Nest(desktop_, viewer);
    viewer.InvalidateMeasure();
    Frame();
    Frame();
  }
  // One frame, `kFrame` ms after the last.
  void Frame() {
    host_.now += kFrame;
    Tovi::UpdateFrame();
  }
  // Frames until no move is running (at most two seconds' worth).
  void Settle(ScrollViewer& viewer) {
    for (int i = 0; i < 100 && (viewer.IsUpdateQueued() || viewer.GetVerticalOffsetAnimation()->IsRunning());
         ++i) {
      Frame();
    }
    Frame();
  }
  static bool Execute(ScrollViewer& viewer, const char* name, const char* parameter) {
    Tovi::Test::FakeCommand command(name, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = &viewer;
    args.originalSource = &viewer;
    viewer.InvokeEvent(args);
    return args.IsHandled();
  }
  // Every "ScrollChanged" that reaches the viewer, copied.
  static std::shared_ptr<std::vector<ScrollChangedEventArgs>> Record(ScrollViewer& viewer) {
    auto events = std::make_shared<std::vector<ScrollChangedEventArgs>>();
    viewer.AddOwnedHandler(*EventOf(RoutedEventId::ScrollChanged),
                           new FunctionDelegate([events](Tovi::RoutedEventArgs& args) {
                             events->push_back(static_cast<ScrollChangedEventArgs&>(args));
                           }));
    return events;
  }

  Tovi::ThreadContext* context_ = nullptr;
  ClockHost host_;
  Tovi::StartupList events_;
  Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(ScrollViewerTest, TheUpdateCopiesTheScrollStateIntoTheValuesAndTheBars) {
  ScrollViewer viewer;
  TallContent content;
  Show(viewer, &content.panel);
  const float viewport = viewer.GetContentPresenter().GetViewportHeight();
  ASSERT_GT(viewport, 0.0f);
  EXPECT_FLOAT_EQ(kExtent, viewer.GetExtentHeight());
  EXPECT_FLOAT_EQ(viewport, viewer.GetViewportHeight());
  EXPECT_FLOAT_EQ(kExtent - viewport, viewer.GetScrollableHeight());
  EXPECT_FLOAT_EQ(kExtent - viewport, viewer.GetVerticalScrollBar().GetMaximum());
  EXPECT_FLOAT_EQ(viewport, viewer.GetVerticalScrollBar().GetViewportSize());
  EXPECT_TRUE(content.panel.GetIsScrollContentPanel()) << "CanContentScroll reaches the content";
  viewer.SetCanContentScroll(false);
  EXPECT_FALSE(content.panel.GetIsScrollContentPanel());
  // The viewer is the one control that says it is a scroll viewer; its own
  // bars do not.
  EXPECT_TRUE(static_cast<const Tovi::Controls::Control&>(viewer).IsScrollViewer());
  EXPECT_FALSE(static_cast<const Tovi::Controls::Control&>(viewer.GetVerticalScrollBar()).IsScrollViewer());
}

// The wheel reaches the viewer as "ScrollViewer.LineUpCommand" with the
// wheel delta as the parameter's third number: one line (8) per unit,
// upwards for positive values.
TEST_F(ScrollViewerTest, TheWheelScrollsOneLinePerUnit) {
  const struct {
    const char* name;
    const char* parameter;
    float start;
    float expected;  // negative: the end (extent - viewport)
  } cases[] = {
      {"-3: three lines down", "{CommandParameter Int,10,20,-3}", 0, 24},
      {"+2: two lines up", "{CommandParameter Int,10,20,2}", 40, 24},
      {"0: nothing", "{CommandParameter Int,10,20,0}", 40, 40},
      {"no numbers: nothing", "", 40, 40},
      {"+5 near the top: clamped at 0", "{CommandParameter Int,0,0,5}", 16, 0},
      {"a huge delta stops at the end", "{CommandParameter Int,0,0,-2000000000}", 0, -1},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content;
    Show(viewer, &content.panel);
    viewer.ScrollToVerticalOffset(item.start);
    Settle(viewer);
    const float end = kExtent - viewer.GetViewportHeight();
    EXPECT_TRUE(Execute(viewer, "ScrollViewer.LineUpCommand", item.parameter)) << item.name;
    const float expected = item.expected < 0 ? end : item.expected;
    EXPECT_FLOAT_EQ(expected, viewer.GetScrollInfo().GetVerticalOffset()) << item.name;
    Settle(viewer);
    EXPECT_FLOAT_EQ(expected, viewer.GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(-expected, viewer.GetContentPresenter().GetVerticalOffsetValue())
        << item.name << ": the content is placed at the negative offset";
  }
}

TEST_F(ScrollViewerTest, CommandsScrollLinesAndPagesAndLeaveOthers) {
  const struct {
    const char* name;
    const char* command;
    float start;
    bool handled;
    float expected;  // negative: the end; 1000 + n: start + n viewports
  } cases[] = {
      {"line down", "ScrollViewer.LineDownCommand", 0, true, 8},
      {"page down", "ScrollViewer.PageDownCommand", 0, true, 1001},
      {"page down near the end: clamped", "ScrollViewer.PageDownCommand", 1700, true, -1},
      {"page up near the top: clamped", "ScrollViewer.PageUpCommand", 50, true, 0},
      {"line left: not acted on", "ScrollViewer.LineLeftCommand", 40, false, 40},
      {"another command: left to others", "ApplicationCommands.Close", 40, false, 40},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content;
    Show(viewer, &content.panel);
    viewer.ScrollToVerticalOffset(item.start);
    Settle(viewer);
    const float viewport = viewer.GetViewportHeight();
    const float end = kExtent - viewport;
    float expected = item.expected;
    if (expected < 0) {
      expected = end;
    } else if (expected > 1000) {
      expected = item.start + (expected - 1000) * viewport;
    }
    EXPECT_EQ(item.handled, Execute(viewer, item.command, "")) << item.name;
    EXPECT_FLOAT_EQ(expected, viewer.GetScrollInfo().GetVerticalOffset()) << item.name;
  }
}

// A request moves the scroll information at once; the bars follow at the
// next frame's update.
TEST_F(ScrollViewerTest, TheBarsValueFollowsAFrameLater) {
  ScrollViewer viewer;
  TallContent content;
  Show(viewer, &content.panel);
  viewer.LineDown();
  EXPECT_FLOAT_EQ(8.0f, viewer.GetScrollInfo().GetVerticalOffset());
  EXPECT_FLOAT_EQ(0.0f, viewer.GetVerticalScrollBar().GetValue()) << "not before the update";
  EXPECT_TRUE(viewer.IsUpdateQueued());
  Frame();
  EXPECT_FLOAT_EQ(8.0f, viewer.GetVerticalScrollBar().GetValue());
  EXPECT_FALSE(viewer.IsUpdateQueued());
}

TEST_F(ScrollViewerTest, OffsetRequestsClampIntoTheScrollableRange) {
  const struct {
    const char* name;
    int rows;
    float request;
    float expected;  // negative: the end
  } cases[] = {
      {"inside", kRows, 300, 300},
      {"beyond the end", kRows, 50000, -1},
      {"negative", kRows, -40, 0},
      {"the content fits", 2, 30, 0},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content(item.rows);
    Show(viewer, &content.panel);
    viewer.ScrollToVerticalOffset(item.request);
    Settle(viewer);
    const float end = item.rows * kRowHeight - viewer.GetViewportHeight();
    const float expected = item.expected < 0 ? end : item.expected;
    EXPECT_FLOAT_EQ(expected, viewer.GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(expected, viewer.GetVerticalScrollBar().GetValue()) << item.name;
  }
}

// The vertical offset moves over 200 ms after the bar's value changed and
// takes the target exactly once, at the end; the horizontal one jumps.
TEST_F(ScrollViewerTest, TheVerticalOffsetReachesItsTargetAfter200MillisecondsOnce) {
  ScrollViewer viewer;
  TallContent content;
  Show(viewer, &content.panel);
  auto events = Record(viewer);
  viewer.ScrollToVerticalOffset(400.0f);
  Frame();  // the update moves the bar and starts the move
  const std::uint64_t start = host_.now;
  std::vector<std::uint64_t> reachedAt;
  std::vector<float> seen;
  for (int i = 0; i < 20; ++i) {
    Frame();
    seen.push_back(viewer.GetVerticalOffset());
    if (viewer.GetVerticalOffset() == 400.0f &&
        (reachedAt.empty() || seen.size() < 2 || seen[seen.size() - 2] != 400.0f)) {
      reachedAt.push_back(host_.now);
    }
  }
  ASSERT_EQ(1u, reachedAt.size());
  EXPECT_EQ(start + 200, reachedAt[0]) << "200 ms after the pass that started it";
  int targetReports = 0;
  float last = 0.0f;
  for (const ScrollChangedEventArgs& args : *events) {
    if (args.verticalChange != 0.0f) {
      EXPECT_GT(args.verticalOffset, last) << "moving down only";
      last = args.verticalOffset;
      targetReports += args.verticalOffset == 400.0f ? 1 : 0;
    }
  }
  EXPECT_EQ(1, targetReports) << "the target is reported once";
  EXPECT_GT(events->size(), 5u) << "in steps";
  EXPECT_FLOAT_EQ(-400.0f, viewer.GetContentPresenter().GetVerticalOffsetValue());
}

// Each change is the value minus the value reported before: scrolling back
// to 0 reports negative changes that add up to the way back.
TEST_F(ScrollViewerTest, ScrollingBackToZeroReportsNegativeChanges) {
  ScrollViewer viewer;
  TallContent content;
  Show(viewer, &content.panel);
  viewer.ScrollToVerticalOffset(160.0f);
  Settle(viewer);
  ASSERT_FLOAT_EQ(160.0f, viewer.GetVerticalOffset());
  auto events = Record(viewer);
  viewer.ScrollToVerticalOffset(0.0f);
  Settle(viewer);
  EXPECT_FLOAT_EQ(0.0f, viewer.GetVerticalOffset());
  float sum = 0.0f;
  int moves = 0;
  for (const ScrollChangedEventArgs& args : *events) {
    if (args.verticalChange != 0.0f) {
      EXPECT_LT(args.verticalChange, 0.0f) << "at " << args.verticalOffset;
      sum += args.verticalChange;
      ++moves;
    }
    EXPECT_FLOAT_EQ(0.0f, args.extentHeightChange) << "the extent did not change";
  }
  EXPECT_GT(moves, 1);
  EXPECT_FLOAT_EQ(-160.0f, sum);
}

TEST_F(ScrollViewerTest, TheBarsVisibilityFollowsTheModeAndWhetherTheContentFits) {
  const struct {
    const char* name;
    ScrollBarVisibility mode;
    int rows;
    Visibility expected;
  } cases[] = {
      {"Auto, tall", ScrollBarVisibility::Auto, kRows, Visibility::Visible},
      {"Auto, fits: collapsed", ScrollBarVisibility::Auto, 2, Visibility::Collapsed},
      {"AutoHidden, fits: hidden", ScrollBarVisibility::AutoHidden, 2, Visibility::Hidden},
      {"AutoHidden, tall", ScrollBarVisibility::AutoHidden, kRows, Visibility::Visible},
      {"Disabled", ScrollBarVisibility::Disabled, kRows, Visibility::Collapsed},
      {"Hidden", ScrollBarVisibility::Hidden, kRows, Visibility::Hidden},
      {"Visible, fits", ScrollBarVisibility::Visible, 2, Visibility::Visible},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content(item.rows);
    viewer.SetVerticalScrollBarVisibility(item.mode);
    Show(viewer, &content.panel);
    EXPECT_EQ(item.expected, viewer.GetComputedVerticalScrollBarVisibility()) << item.name;
    EXPECT_EQ(item.expected, viewer.GetVerticalScrollBar().GetVisibility()) << item.name;
  }
}

// A "ScrollChanged" handler that always scrolls again queues the viewer
// from inside its own update: the update takes only the viewers that were
// waiting, so the frame ends (its passes are bounded) instead of spinning.
TEST_F(ScrollViewerTest, AViewerThatQueuesItselfFromItsUpdateDoesNotHoldTheFrame) {
  ScrollViewer viewer;
  TallContent content(kRows, kRowHeight);
  for (ProbeElement& leaf : content.leaves) {
    leaf.content = Size{900.0f, kRowHeight};
  }
  Show(viewer, &content.panel);
  int changes = 0;
  viewer.AddOwnedHandler(*EventOf(RoutedEventId::ScrollChanged),
                         new FunctionDelegate([&viewer, &changes](Tovi::RoutedEventArgs& args) {
                           const auto& changed = static_cast<ScrollChangedEventArgs&>(args);
                           if (changed.horizontalChange != 0.0f) {
                             ++changes;
                             viewer.ScrollToHorizontalOffset(changed.horizontalOffset == 0.0f ? 8.0f : 0.0f);
                           }
                         }));
  viewer.ScrollToHorizontalOffset(8.0f);
  Frame();
  EXPECT_GT(changes, 1);
  EXPECT_LE(changes, Tovi::kMaxFramePasses) << "bounded by the frame's passes";
}

// A rectangle (in the viewer's coordinates) outside the view or smaller
// than it is scrolled just into view; a larger one that is partly visible
// stays.
TEST_F(ScrollViewerTest, BringingARectangleIntoView) {
  const struct {
    const char* name;
    float y;
    float height;  // negative: the viewport's height plus its magnitude
    float expected;
  } cases[] = {
      {"inside: nothing", 10, 20, 100},
      {"below the view: its bottom to the view's", 1000, 20, -1},
      {"above the view: its top to the view's", -30, 20, 70},
      {"larger than the view, partly visible: nothing", -10, -100, 100},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content;
    Show(viewer, &content.panel);
    viewer.ScrollToVerticalOffset(100.0f);
    Settle(viewer);
    const float view = viewer.GetScrollInfo().GetViewportHeight();
    const float height = item.height < 0 ? view - item.height : item.height;
    const float y = item.y == 1000 ? view + 40.0f : item.y;
    const float expected = item.expected < 0 ? 100.0f + y + height - view : item.expected;
    viewer.BringIntoView(Tovi::RectTemplate<float>{0.0f, y, 50.0f, height});
    EXPECT_FLOAT_EQ(expected, viewer.GetScrollInfo().GetVerticalOffset()) << item.name;
  }
}

TEST_F(ScrollViewerTest, ChangingAVisibilityModeQueuesAnUpdate) {
  ScrollViewer viewer;
  TallContent content;
  Show(viewer, &content.panel);
  ASSERT_FALSE(viewer.IsUpdateQueued());
  viewer.SetHorizontalScrollBarVisibility(ScrollBarVisibility::Hidden);
  EXPECT_TRUE(viewer.IsUpdateQueued());
  Frame();
  EXPECT_EQ(Visibility::Hidden, viewer.GetComputedHorizontalScrollBarVisibility());
  EXPECT_EQ(Visibility::Hidden, viewer.GetHorizontalScrollBar().GetVisibility());
}

// A bar's "Scroll" is the viewer's: it moves the scroll information and is
// marked handled, so the bar keeps its Value until the update.
TEST_F(ScrollViewerTest, BarScrollEventsMoveTheScrollInformation) {
  const struct {
    const char* name;
    std::uint8_t type;
    float newValue;
    float expected;  // 1000 + n: start + n viewports
  } cases[] = {
      {"page up", ScrollEventArgs::kPageBack, 0, 999},
      {"page down", ScrollEventArgs::kPageForward, 0, 1001},
      {"line up", ScrollEventArgs::kLineBack, 0, 392},
      {"line down", ScrollEventArgs::kLineForward, 0, 408},
      {"to an offset", ScrollEventArgs::kToOffset, 123, 123},
      {"thumb drag", ScrollEventArgs::kThumbDrag, 77, 77},
      {"type 4: nothing", 4, 10, 400},
  };
  for (const auto& item : cases) {
    ScrollViewer viewer;
    TallContent content;
    Show(viewer, &content.panel);
    viewer.ScrollToVerticalOffset(400.0f);
    Settle(viewer);
    const float viewport = viewer.GetViewportHeight();
    const float expected = item.expected > 900 ? 400.0f + (item.expected - 1000) * viewport : item.expected;
    ScrollEventArgs args(EventOf(RoutedEventId::Scroll));
    args.scrollType = item.type;
    args.newValue = item.newValue;
    args.source = &viewer.GetVerticalScrollBar();
    args.originalSource = args.source;
    viewer.GetVerticalScrollBar().InvokeEvent(args);
    EXPECT_TRUE(args.IsHandled()) << item.name;
    EXPECT_FLOAT_EQ(expected, viewer.GetScrollInfo().GetVerticalOffset()) << item.name;
    EXPECT_FLOAT_EQ(400.0f, viewer.GetVerticalScrollBar().GetValue()) << item.name << ": not yet";
  }
}

TEST_F(ScrollViewerTest, ConstructionNamesTheViewerAndItsParts) {
  ScrollViewer viewer;
  EXPECT_EQ(viewer.GetTypeName(), "ScrollViewer");
  EXPECT_STREQ(viewer.GetToviStyleControlName().GetBuffer(), "ScrollViewer:Background");
  EXPECT_FALSE(viewer.IsFocusable());
  EXPECT_TRUE(viewer.GetCanContentScroll());
  EXPECT_EQ(ScrollBarVisibility::Auto, viewer.GetHorizontalScrollBarVisibility());
  EXPECT_EQ(ScrollBarVisibility::Visible, viewer.GetVerticalScrollBarVisibility());
  EXPECT_STREQ(viewer.GetVerticalScrollBar().GetName().GetBuffer(), "PART_VerticalScrollBar");
  EXPECT_STREQ(viewer.GetHorizontalScrollBar().GetName().GetBuffer(), "PART_HorizontalScrollBar");
  EXPECT_EQ(Tovi::Orientation::Horizontal, viewer.GetHorizontalScrollBar().GetOrientation());
  EXPECT_EQ(Tovi::Orientation::Vertical, viewer.GetVerticalScrollBar().GetOrientation());
}

// The viewer's names for its bars' parts hold for both bars: the horizontal
// bar's orientation is set first, so its re-applied default settings do not
// put the bar's generic style names back.
TEST_F(ScrollViewerTest, TheBarsPartsCarryTheViewersNames) {
  ScrollViewer viewer;
  const struct {
    const char* name;
    Tovi::Controls::ScrollBar* bar;
    const char* decreaseName;
    const char* decreaseStyle;
    const char* increaseName;
    const char* increaseStyle;
    const char* trackStyle;
    const char* thumbStyle;
  } cases[] = {
      {"vertical", &viewer.GetVerticalScrollBar(), "PART_UpButton", "ScrollViewer:VerticalScrollBar:UpButton",
       "PART_DownButton", "ScrollViewer:VerticalScrollBar:DownButton",
       "ScrollViewer:VerticalScrollBar:VerticalBackground",
       "ScrollViewer:VerticalScrollBar:VerticalSlidingThumb"},
      {"horizontal", &viewer.GetHorizontalScrollBar(), "PART_LeftButton",
       "ScrollViewer:HorizontalScrollBar:LeftButton", "PART_RightButton",
       "ScrollViewer:HorizontalScrollBar:RightButton",
       "ScrollViewer:HorizontalScrollBar:HorizontalBackground",
       "ScrollViewer:HorizontalScrollBar:HorizontalSlidingThumb"},
  };
  for (const auto& item : cases) {
    EXPECT_STREQ(item.decreaseName, item.bar->GetDecreaseButton()->GetName().GetBuffer()) << item.name;
    EXPECT_STREQ(item.decreaseStyle, item.bar->GetDecreaseButton()->GetToviStyleControlName().GetBuffer())
        << item.name;
    EXPECT_STREQ(item.increaseName, item.bar->GetIncreaseButton()->GetName().GetBuffer()) << item.name;
    EXPECT_STREQ(item.increaseStyle, item.bar->GetIncreaseButton()->GetToviStyleControlName().GetBuffer())
        << item.name;
    EXPECT_STREQ("PART_Track", item.bar->GetTrack()->GetName().GetBuffer()) << item.name;
    EXPECT_STREQ(item.trackStyle, item.bar->GetTrack()->GetToviStyleControlName().GetBuffer()) << item.name;
    EXPECT_STREQ(item.thumbStyle, item.bar->GetTrack()->GetThumb()->GetToviStyleControlName().GetBuffer())
        << item.name;
  }
}

TEST_F(ScrollViewerTest, TextsOfTheValues) {
  ScrollViewer viewer;
  const struct {
    const char* name;
    const char* text;
    bool accepted;
    const char* readBack;
  } cases[] = {
      {"VerticalScrollBarVisibility", "autohidden", true, "AutoHidden"},
      {"HorizontalScrollBarVisibility", "bogus", true, "Auto"},
      {"CanContentScroll", "False", true, "False"},
      {"ViewportHeight", "10", false, "0.000000"},
      {"ComputedVerticalScrollBarVisibility", "Hidden", false, "Visible"},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.accepted,
              viewer.SetValueFromString(item.name, Yorb::Misc::Utf8String(item.text), Tovi::Local))
        << item.name;
    Yorb::Misc::Utf8String out;
    EXPECT_TRUE(viewer.GetValueAsString(item.name, out)) << item.name;
    EXPECT_STREQ(item.readBack, out.GetBuffer()) << item.name;
  }
}

}  // namespace Tovi::scroll_viewer_test
