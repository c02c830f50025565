#include "Component/source/Tovi/Controls/ScrollBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::scroll_bar_test {

using Tovi::HorizontalAlignment;
using Tovi::Orientation;
using Tovi::RoutedEventId;
using Tovi::VerticalAlignment;
using Tovi::Controls::DragDeltaEventArgs;
using Tovi::Controls::ScrollBar;
using Tovi::Controls::ScrollEventArgs;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;

// What a "Scroll" handler saw.
struct Announced {
  std::uint8_t type;
  float newValue;
};

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
  }
  void TearDown() override {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
  }

  // A bar over 0 .. 10 at 5, lines of 1 and pages of 4.
  static void Prepare(ScrollBar& bar, float value = 5.0f) {
    bar.SetMaximum(10.0f);
    bar.SetSmallChange(1.0f);
    bar.SetLargeChange(4.0f);
    bar.SetValue(value);
  }
  static std::shared_ptr<std::vector<Announced>> Listen(ScrollBar& bar, bool cancel = false) {
    auto seen = std::make_shared<std::vector<Announced>>();
    bar.AddOwnedHandler(*EventOf(RoutedEventId::Scroll),
                        new FunctionDelegate([seen, cancel](Tovi::RoutedEventArgs& args) {
                          const auto& scroll = static_cast<ScrollEventArgs&>(args);
                          seen->push_back({scroll.scrollType, scroll.newValue});
                          if (cancel) {
                            args.handled = 1;
                          }
                        }));
    return seen;
  }
  static bool Execute(ScrollBar& bar, const char* name, const char* parameter) {
    Tovi::Test::FakeCommand command(name, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = &bar;
    args.originalSource = &bar;
    bar.InvokeEvent(args);
    return args.IsHandled();
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::StartupList events_;
};

// Line and page moves announce the Value before the step, offsets the new
// Value; the Value is clamped into the range afterwards.
TEST_F(ScrollBarTest, CommandsAnnounceAndMoveTheValue) {
  const struct {
    const char* name;
    const char* command;
    const char* parameter;
    float start;
    bool handled;
    std::uint8_t type;  // 0: no Scroll
    float announced;
    float expected;
  } cases[] = {
      {"line up", "ScrollBar.LineUpCommand", "", 5, true, 5, 5, 4},
      {"line left", "ScrollBar.LineLeftCommand", "", 5, true, 5, 5, 4},
      {"line down", "ScrollBar.LineDownCommand", "", 5, true, 6, 5, 6},
      {"line right", "ScrollBar.LineRightCommand", "", 5, true, 6, 5, 6},
      {"page up", "ScrollBar.PageUpCommand", "", 5, true, 2, 5, 1},
      {"page left at the start: clamped", "ScrollBar.PageLeftCommand", "", 1, true, 2, 1, 0},
      {"page down", "ScrollBar.PageDownCommand", "", 5, true, 3, 5, 9},
      {"page right near the end: clamped", "ScrollBar.PageRightCommand", "", 8, true, 3, 8, 10},
      {"to a vertical offset", "ScrollBar.ScrollToVerticalOffsetCommand", "{CommandParameter Int,7}", 5, true,
       7, 7, 7},
      {"to a horizontal offset past the end", "ScrollBar.ScrollToHorizontalOffsetCommand", "42", 5, true, 7,
       42, 10},
      {"to an offset without numbers: the start", "ScrollBar.ScrollToVerticalOffsetCommand", "", 5, true, 7,
       0, 0},
      {"scroll to top: left to others", "ScrollBar.ScrollToTopCommand", "", 5, false, 0, 0, 5},
      {"another command", "ApplicationCommands.Close", "", 5, false, 0, 0, 5},
  };
  for (const auto& item : cases) {
    ScrollBar bar;
    Prepare(bar, item.start);
    auto seen = Listen(bar);
    EXPECT_EQ(item.handled, Execute(bar, item.command, item.parameter)) << item.name;
    if (item.type == 0) {
      EXPECT_TRUE(seen->empty()) << item.name;
    } else {
      ASSERT_EQ(1u, seen->size()) << item.name;
      EXPECT_EQ(item.type, (*seen)[0].type) << item.name;
      EXPECT_FLOAT_EQ(item.announced, (*seen)[0].newValue) << item.name;
    }
    EXPECT_FLOAT_EQ(item.expected, bar.GetValue()) << item.name;
  }
}

TEST_F(ScrollBarTest, AHandledScrollKeepsTheValueButTheCommandCounts) {
  ScrollBar bar;
  Prepare(bar);
  auto seen = Listen(bar, true);
  EXPECT_TRUE(Execute(bar, "ScrollBar.PageDownCommand", ""));
  EXPECT_EQ(1u, seen->size());
  EXPECT_FLOAT_EQ(5.0f, bar.GetValue());
}

TEST_F(ScrollBarTest, AMaximumOfZeroDisablesTheBar) {
  ScrollBar bar;
  bar.SetMaximum(0.0f);
  EXPECT_FALSE(bar.GetIsEnabled());
  bar.SetMaximum(3.0f);
  EXPECT_TRUE(bar.GetIsEnabled());
}

// The default parts follow the orientation at once: alignments, commands
// (aimed at the bar) and style names.
TEST_F(ScrollBarTest, TheDefaultPartsFollowTheOrientation) {
  const struct {
    const char* name;
    Orientation orientation;
    HorizontalAlignment decreaseX;
    VerticalAlignment decreaseY;
    HorizontalAlignment increaseX;
    VerticalAlignment increaseY;
    const char* decreaseCommand;
    const char* increaseCommand;
    const char* decreaseStyle;
    const char* trackStyle;
  } cases[] = {
      {"vertical (the default)", Orientation::Vertical, HorizontalAlignment::Stretch, VerticalAlignment::Top,
       HorizontalAlignment::Stretch, VerticalAlignment::Bottom, "ScrollBar.LineUpCommand",
       "ScrollBar.LineDownCommand", "ScrollBar:UpButton", "ScrollBar:VieticalBackground"},
      {"horizontal", Orientation::Horizontal, HorizontalAlignment::Left, VerticalAlignment::Stretch,
       HorizontalAlignment::Right, VerticalAlignment::Stretch, "ScrollBar.LineLeftCommand",
       "ScrollBar.LineRightCommand", "ScrollBar:LeftButton", "ScrollBar:HorizontalBackground"},
  };
  for (const auto& item : cases) {
    ScrollBar bar;
    bar.SetOrientation(item.orientation);
    ASSERT_TRUE(bar.HasDefaultParts());
    auto* decrease = bar.GetDecreaseButton();
    auto* increase = bar.GetIncreaseButton();
    ASSERT_NE(nullptr, decrease);
    ASSERT_NE(nullptr, increase);
    ASSERT_NE(nullptr, bar.GetTrack());
    EXPECT_EQ(item.decreaseX, decrease->GetHorizontalAlignment()) << item.name;
    EXPECT_EQ(item.decreaseY, decrease->GetVerticalAlignment()) << item.name;
    EXPECT_EQ(item.increaseX, increase->GetHorizontalAlignment()) << item.name;
    EXPECT_EQ(item.increaseY, increase->GetVerticalAlignment()) << item.name;
    Yorb::Misc::Utf8String text;
    decrease->GetCommandSource().GetValueAsString(0, text);
    EXPECT_STREQ(item.decreaseCommand, text.GetBuffer()) << item.name;
    increase->GetCommandSource().GetValueAsString(0, text);
    EXPECT_STREQ(item.increaseCommand, text.GetBuffer()) << item.name;
    EXPECT_EQ(&bar, decrease->GetCommandSource().GetCommandTarget(*decrease)) << item.name;
    EXPECT_FALSE(decrease->IsFocusable()) << item.name;
    EXPECT_STREQ(item.decreaseStyle, decrease->GetToviStyleControlName().GetBuffer()) << item.name;
    EXPECT_STREQ(item.trackStyle, bar.GetTrack()->GetToviStyleControlName().GetBuffer()) << item.name;
    EXPECT_STREQ("ScrollBar:HorizontalSlidingThumb",
                 bar.GetTrack()->GetThumb()->GetToviStyleControlName().GetBuffer())
        << item.name;
  }
}

// A thumb drag maps the move through the track; an unchanged value raises
// nothing and leaves the drag to others.
TEST_F(ScrollBarTest, ThumbDragsAnnounceTheNewValue) {
  ScrollBar bar;
  Prepare(bar, 0.0f);
  bar.SetViewportSize(10.0f);
  bar.Measure(Tovi::Size{20.0f, 220.0f});
  bar.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 20.0f, 220.0f});
  // The render sizes the track reads come with the frame.
  Tovi::UpdateFrame();
  Tovi::Controls::Track& track = *bar.GetTrack();
  auto seen = Listen(bar);
  const struct {
    const char* name;
    float dy;
    bool raised;
  } cases[] = {
      {"no move", 0.0f, false},
      {"down", 30.0f, true},
  };
  for (const auto& item : cases) {
    seen->clear();
    const float expected = track.ValueFromDistance(0.0f, item.dy);
    DragDeltaEventArgs args(EventOf(RoutedEventId::DragDelta), 0.0f, item.dy);
    args.source = track.GetThumb();
    args.originalSource = args.source;
    track.GetThumb()->InvokeEvent(args);
    EXPECT_EQ(item.raised, args.IsHandled()) << item.name;
    ASSERT_EQ(item.raised ? 1u : 0u, seen->size()) << item.name;
    if (item.raised) {
      EXPECT_GT(expected, 0.0f) << item.name << ": the move maps to a new value";
      EXPECT_EQ(ScrollEventArgs::kThumbDrag, (*seen)[0].type) << item.name;
      EXPECT_FLOAT_EQ(expected, (*seen)[0].newValue) << item.name;
      EXPECT_FLOAT_EQ(expected, bar.GetValue()) << item.name;
    }
  }
}

TEST_F(ScrollBarTest, MeasuringAddsThePartsAlongTheAxis) {
  for (const Orientation orientation : {Orientation::Vertical, Orientation::Horizontal}) {
    ScrollBar bar;
    bar.SetOrientation(orientation);
    bar.Measure(Tovi::Size{300.0f, 300.0f});
    const Tovi::Size a = bar.GetDecreaseButton()->GetDesiredSize();
    const Tovi::Size b = bar.GetTrack()->GetDesiredSize();
    const Tovi::Size c = bar.GetIncreaseButton()->GetDesiredSize();
    const Tovi::Size desired = bar.MeasureOverride(Tovi::Size{300.0f, 300.0f});
    if (orientation == Orientation::Vertical) {
      EXPECT_FLOAT_EQ(a.height + b.height + c.height, desired.height);
      EXPECT_FLOAT_EQ(std::max({a.width, b.width, c.width}), desired.width);
    } else {
      EXPECT_FLOAT_EQ(a.width + b.width + c.width, desired.width);
      EXPECT_FLOAT_EQ(std::max({a.height, b.height, c.height}), desired.height);
    }
  }
}

TEST_F(ScrollBarTest, TheRangeFlowsDownToTheTrack) {
  ScrollBar bar;
  bar.SetMaximum(50.0f);
  bar.SetViewportSize(12.0f);
  bar.SetValue(20.0f);
  bar.SetOrientation(Orientation::Horizontal);
  const Tovi::Controls::Track& track = *bar.GetTrack();
  EXPECT_FLOAT_EQ(50.0f, track.GetMaximum());
  EXPECT_FLOAT_EQ(12.0f, track.GetViewportSize());
  EXPECT_FLOAT_EQ(20.0f, track.GetValue());
  EXPECT_EQ(Orientation::Horizontal, track.GetOrientation());
}

// A press on the track pages towards the point: the point is read in the
// track's own coordinates (those its value conversion uses), so a press just
// before the thumb pages back even though, counted from the bar's top, it
// lies past the thumb's start. A press on the thumb does not page.
TEST_F(ScrollBarTest, APressOnTheTrackPagesTowardsThePoint) {
  ScrollBar bar;
  bar.SetMaximum(100.0f);
  bar.SetLargeChange(10.0f);
  bar.SetViewportSize(20.0f);
  bar.SetValue(50.0f);
  bar.Measure(Tovi::Size{20.0f, 300.0f});
  bar.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 20.0f, 300.0f});
  Tovi::UpdateFrame();
  Tovi::Controls::Track& track = *bar.GetTrack();
  const float trackTop = track.GetVisualOffset().y;
  const float thumbTop = track.GetThumb()->GetVisualOffset().y;
  const float thumbBottom = thumbTop + track.GetThumb()->GetActualHeight();
  ASSERT_GT(trackTop, 2.0f) << "the decrease button takes room above the track";
  ASSERT_GT(thumbTop, 4.0f);
  const struct {
    const char* name;
    float trackY;
    bool onThumb;
    std::uint8_t type;  // 0: none
  } cases[] = {
      {"just before the thumb: page up", thumbTop - 2.0f, false, ScrollEventArgs::kPageBack},
      {"just past the thumb: page down", thumbBottom + 2.0f, false, ScrollEventArgs::kPageForward},
      {"on the thumb: nothing", thumbTop + 2.0f, true, 0},
  };
  // Cancelled, so the Value and the thumb stay where they are.
  auto seen = Listen(bar, true);
  for (const auto& item : cases) {
    seen->clear();
    Tovi::Test::PointerDouble pointer;
    pointer.position = Tovi::Point{5.0f, trackTop + item.trackY};
    Tovi::Controls::MouseButtonInputEventArgs args(EventOf(RoutedEventId::MouseLeftButtonDown), pointer, 0, 1,
                                                   true);
    args.originalSource = item.onThumb ? static_cast<Tovi::Object*>(track.GetThumb()) : &track;
    args.source = args.originalSource;
    track.InvokeEvent(args);
    if (item.type == 0) {
      EXPECT_TRUE(seen->empty()) << item.name;
      continue;
    }
    EXPECT_TRUE(args.IsHandled()) << item.name;
    ASSERT_EQ(1u, seen->size()) << item.name;
    EXPECT_EQ(item.type, (*seen)[0].type) << item.name;
  }
}

// A template's named parts replace the default ones; the orientation then
// leaves them as the template made them, and the commands still work.
TEST_F(ScrollBarTest, ATemplatesPartsReplaceTheDefaultOnes) {
  const struct {
    const char* name;
    bool withTrack;
  } cases[] = {
      {"buttons and track", true},
      {"no track", false},
  };
  for (const auto& item : cases) {
    ScrollBar bar;
    Prepare(bar);
    auto* grid = new Tovi::Controls::Grid();
    auto* decrease = new Tovi::Controls::RepeatButton();
    decrease->SetName(Yorb::Misc::Utf8String("PART_DecreaseButton"));
    grid->GetChildren().AddOwned(*decrease);
    Tovi::Controls::Track* track = nullptr;
    if (item.withTrack) {
      track = new Tovi::Controls::Track();
      track->SetName(Yorb::Misc::Utf8String("PART_Track"));
      grid->GetChildren().AddOwned(*track);
    }
    bar.SetTemplate(std::make_unique<Tovi::Controls::ControlTemplate>(&bar, grid));
    EXPECT_FALSE(bar.HasDefaultParts()) << item.name;
    EXPECT_EQ(decrease, bar.GetDecreaseButton()) << item.name;
    EXPECT_EQ(nullptr, bar.GetIncreaseButton()) << item.name;
    EXPECT_EQ(track, bar.GetTrack()) << item.name;
    const Yorb::Misc::Utf8String style = decrease->GetToviStyleControlName();
    bar.SetOrientation(Orientation::Horizontal);
    EXPECT_STREQ(style.GetBuffer(), decrease->GetToviStyleControlName().GetBuffer())
        << item.name << ": the template's parts keep their names";
    EXPECT_TRUE(Execute(bar, "ScrollBar.LineDownCommand", "")) << item.name;
    EXPECT_FLOAT_EQ(6.0f, bar.GetValue()) << item.name;
  }
}

}  // namespace Tovi::scroll_bar_test
