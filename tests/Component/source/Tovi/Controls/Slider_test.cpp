#include "Component/source/Tovi/Controls/Slider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DragEventArgs.h"
#include "Component/source/Tovi/Controls/Track.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::Orientation;
using Tovi::RoutedEventId;
using Tovi::Controls::ControlTemplate;
using Tovi::Controls::DragDeltaEventArgs;
using Tovi::Controls::IntegerSlider;
using Tovi::Controls::Slider;
using Tovi::Controls::Track;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Yorb::Misc::Utf8String;

class SliderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  // Runs a command by name on the control as its route delivers it;
  // answers whether the control handled it.
  static bool Execute(Tovi::InputElement& control, const char* name, const char* parameter = "") {
    FakeCommand command(name, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    Tovi::InputElement::RaiseEvent(args, &control);
    return args.IsHandled();
  }

  // The default tree laid out at `size`, with the render sizes taken as
  // the frame takes them; no skin sizes but the thumb's own least size.
  static Track& LayOut(Slider& slider, Tovi::Size size) {
    if (slider.GetTrack() == nullptr) {
      slider.CreateDefaultTemplate();
    }
    slider.SetSkinSize(Tovi::Size{});
    Track& track = *slider.GetTrack();
    track.SetSkinSize(Tovi::Size{});
    slider.Measure(size);
    slider.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
    Tovi::FrameworkElement::ProcessSizeQueues();
    // The new viewport places the thumb again, as the next frame would.
    Rearrange(track);
    return track;
  }
  // The arrangement a frame makes after the track's values changed.
  static void Rearrange(Track& track) {
    track.Arrange(track.GetLastArrangeRect());
    Tovi::FrameworkElement::ProcessSizeQueues();
  }

  static void Drag(Track& track, float dx, float dy) {
    DragDeltaEventArgs args(EventOf(RoutedEventId::DragDelta), dx, dy);
    Tovi::InputElement::RaiseEvent(args, track.GetThumb());
  }
  static void Release(Track& track) {
    Tovi::RoutedEventArgs args(EventOf(RoutedEventId::DragCompleted));
    Tovi::InputElement::RaiseEvent(args, track.GetThumb());
  }
};

TEST_F(SliderTest, ANewSliderRangesFromZeroToTen) {
  Slider slider;
  EXPECT_FLOAT_EQ(slider.GetMaximum(), 10.0f);
  EXPECT_FLOAT_EQ(slider.GetMinimum(), 0.0f);
  EXPECT_EQ(slider.GetOrientation(), Orientation::Horizontal);
  EXPECT_FALSE(slider.GetIsDirectionReversed());
  EXPECT_EQ(slider.GetTypeName(), "Slider");
  EXPECT_TRUE(slider.IsKindOf("RangeBase"));
  EXPECT_STREQ(slider.GetToviStyleControlName().GetBuffer(), "Slider");
  EXPECT_EQ(slider.GetTrack(), nullptr);
  IntegerSlider whole;
  EXPECT_EQ(whole.GetMaximum(), 10);
  EXPECT_EQ(whole.GetSmallChange(), 0);
  Utf8String text;
  ASSERT_TRUE(slider.SetValueFromString("Orientation", Utf8String("Vertical"), Tovi::Local));
  ASSERT_TRUE(slider.GetValueAsString("orientation", text));
  EXPECT_STREQ(text.GetBuffer(), "Vertical");
}

TEST_F(SliderTest, CommandsStepOntoTheSmallChangeGrid) {
  struct CommandCase {
    const char* name;
    float minimum;
    float maximum;
    float smallChange;
    float value;
    const char* command;
    const char* parameter;
    bool handled;
    float expected;
  };
  const CommandCase cases[] = {
      {"a small step up truncates onto the grid", 0, 10, 0.1f, 0.35f, "Slider.IncreaseSmall", "", true, 0.4f},
      {"a small step down truncates onto the grid", 0, 10, 0.1f, 0.35f, "Slider.DecreaseSmall", "", true,
       0.2f},
      {"a large step up", 0, 10, 0.1f, 2.35f, "Slider.IncreaseLarge", "", true, 3.3f},
      {"a large step down is clamped at the minimum", 0, 10, 0.1f, 0.5f, "Slider.DecreaseLarge", "", true, 0},
      {"maximize lands on the grid below the maximum", 0, 1, 0.3f, 0.2f, "Slider.MaximizeValue", "", true,
       0.9f},
      {"minimize lands on the grid, clamped back to the minimum", 0.25f, 1, 0.1f, 0.8f,
       "Slider.MinimizeValue", "", true, 0.25f},
      {"the parameter's integer is the step", 0, 10, 0.5f, 1, "Slider.AddCommandParameter", "3", true, 4},
      {"no grid: the step as it is", 0, 10, 0, 0.35f, "Slider.IncreaseLarge", "", true, 1.35f},
      {"no grid: maximize keeps the maximum", 0, 1, 0, 0.2f, "Slider.MaximizeValue", "", true, 1},
      {"another command is left to others", 0, 10, 0.1f, 0.35f, "ApplicationCommands.Copy", "", false, 0.35f},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Slider slider;
    slider.SetMaximum(c.maximum);
    slider.SetMinimum(c.minimum);
    slider.SetSmallChange(c.smallChange);
    slider.SetValue(c.value);
    EXPECT_EQ(Execute(slider, c.command, c.parameter), c.handled);
    EXPECT_FLOAT_EQ(slider.GetValue(), c.expected);
  }
}

// The integer slider's SmallChange starts at 0: its commands and drags must
// not divide by it.
TEST_F(SliderTest, IntegerCommandsWithAndWithoutAGrid) {
  struct IntegerCase {
    const char* name;
    std::int32_t smallChange;
    std::int32_t value;
    const char* command;
    std::int32_t expected;
  };
  const IntegerCase cases[] = {
      {"no grid: the small step is nothing", 0, 5, "Slider.IncreaseSmall", 5},
      {"no grid: the large step as it is", 0, 5, "Slider.IncreaseLarge", 6},
      {"integer division truncates", 2, 5, "Slider.IncreaseSmall", 6},
      {"a step down", 2, 5, "Slider.DecreaseLarge", 4},
      {"maximize", 3, 5, "Slider.MaximizeValue", 9},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.name);
    IntegerSlider slider;
    slider.SetSmallChange(c.smallChange);
    slider.SetValue(c.value);
    EXPECT_TRUE(Execute(slider, c.command));
    EXPECT_EQ(slider.GetValue(), c.expected);
  }
}

TEST_F(SliderTest, AThumbDragMovesTheValueAndTheReleaseSnapsIt) {
  Slider slider;
  Track& track = LayOut(slider, Tovi::Size{200.0f, 20.0f});
  // The proportional thumb is about 8 long; the free length is the rest.
  const float free = 200.0f - track.GetThumb()->GetRenderSize().width;
  ASSERT_NEAR(free, 192.0f, 1.0f);
  Drag(track, free / 4.0f, 3.0f);
  EXPECT_FLOAT_EQ(slider.GetValue(), 2.5f);
  EXPECT_FLOAT_EQ(track.GetValue(), 2.5f) << "the track follows its slider";
  Drag(track, free / 40.0f, 0.0f);
  EXPECT_FLOAT_EQ(slider.GetValue(), 2.75f);
  Release(track);
  EXPECT_FLOAT_EQ(slider.GetValue(), 2.8f);
}

TEST_F(SliderTest, ReleasingSnapsToTheNearestGridPoint) {
  struct SnapCase {
    const char* name;
    float minimum;
    float smallChange;
    float value;
    float expected;
  };
  const SnapCase cases[] = {
      {"up to the nearer point", 0, 0.1f, 0.46f, 0.5f},
      {"down to the nearer point", 0, 0.1f, 0.44f, 0.4f},
      {"a negative value to its nearer point", -1, 0.1f, -0.46f, -0.5f},
      {"a negative value rounding up", -1, 0.1f, -0.44f, -0.4f},
      {"no grid: nothing snaps", 0, 0, 0.46f, 0.46f},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Slider slider;
    Track& track = LayOut(slider, Tovi::Size{200.0f, 20.0f});
    slider.SetMinimum(c.minimum);
    slider.SetSmallChange(c.smallChange);
    slider.SetValue(c.value);
    Release(track);
    EXPECT_FLOAT_EQ(slider.GetValue(), c.expected);
  }
}

TEST_F(SliderTest, IntegerDragsTruncateAndSnapWithoutAGrid) {
  IntegerSlider slider;
  slider.CreateDefaultTemplate();
  slider.SetSkinSize(Tovi::Size{});
  Track& track = *slider.GetTrack();
  track.SetSkinSize(Tovi::Size{});
  slider.Measure(Tovi::Size{200.0f, 20.0f});
  slider.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 200.0f, 20.0f});
  Tovi::FrameworkElement::ProcessSizeQueues();
  DragDeltaEventArgs drag(EventOf(RoutedEventId::DragDelta), 40.0f, 0.0f);
  Tovi::InputElement::RaiseEvent(drag, track.GetThumb());
  // About 40 / 192 x 10 = 2.08, truncated.
  EXPECT_EQ(slider.GetValue(), 2);
  Tovi::RoutedEventArgs release(EventOf(RoutedEventId::DragCompleted));
  Tovi::InputElement::RaiseEvent(release, track.GetThumb());
  EXPECT_EQ(slider.GetValue(), 2);
  slider.SetSmallChange(4);
  slider.SetValue(7);
  Tovi::RoutedEventArgs again(EventOf(RoutedEventId::DragCompleted));
  Tovi::InputElement::RaiseEvent(again, track.GetThumb());
  EXPECT_EQ(slider.GetValue(), 8);
}

TEST_F(SliderTest, TheViewportGivesTheThumbItsLengthOnceTheSliderHasOne) {
  Slider slider;
  slider.CreateDefaultTemplate();
  Track* track = slider.GetTrack();
  ASSERT_NE(track, nullptr);
  // No length yet: the formula has no value and nothing is written.
  EXPECT_FLOAT_EQ(track->GetViewportSize(), 1.0f);
  EXPECT_FLOAT_EQ(track->GetThumb()->GetSkinSize().width, 8.0f);
  LayOut(slider, Tovi::Size{200.0f, 20.0f});
  EXPECT_FLOAT_EQ(track->GetViewportSize(), 10.0f * 8.0f / 200.0f);
  slider.SetOrientation(Orientation::Vertical);
  EXPECT_FLOAT_EQ(track->GetViewportSize(), 10.0f * 8.0f / 20.0f);
}

TEST_F(SliderTest, OrientationSwapsTheStyleNamesAndTheTrackAlignments) {
  Slider slider;
  slider.CreateDefaultTemplate();
  Track& track = *slider.GetTrack();
  EXPECT_STREQ(slider.GetToviStyleControlName().GetBuffer(), "Slider:HorizontalBackground");
  EXPECT_STREQ(track.GetThumb()->GetToviStyleControlName().GetBuffer(), "Slider:HorizontalSlidingThumb");
  EXPECT_EQ(track.GetVerticalAlignment(), Tovi::VerticalAlignment::Top);
  EXPECT_EQ(track.GetHorizontalAlignment(), Tovi::HorizontalAlignment::Stretch);
  slider.SetOrientation(Orientation::Vertical);
  EXPECT_STREQ(slider.GetToviStyleControlName().GetBuffer(), "Slider:VerticalBackground");
  EXPECT_STREQ(track.GetThumb()->GetToviStyleControlName().GetBuffer(), "Slider:VerticalSlidingThumb");
  EXPECT_EQ(track.GetVerticalAlignment(), Tovi::VerticalAlignment::Stretch);
  EXPECT_EQ(track.GetHorizontalAlignment(), Tovi::HorizontalAlignment::Left);
}

TEST_F(SliderTest, ATemplateWithoutATrackLeavesCommandsWorking) {
  Slider slider;
  auto* root = new Tovi::Test::ProbeElement();
  root->SetName(Utf8String("PART_Track"));
  slider.SetTemplate(std::make_unique<ControlTemplate>(&slider, root));
  EXPECT_EQ(slider.GetTrack(), nullptr);
  slider.SetValue(0.35f);
  EXPECT_TRUE(Execute(slider, "Slider.IncreaseSmall"));
  EXPECT_FLOAT_EQ(slider.GetValue(), 0.4f);
}

TEST_F(SliderTest, AnotherTemplateReplacesTheDefaultTrack) {
  Slider slider;
  slider.CreateDefaultTemplate();
  Track* first = slider.GetTrack();
  ASSERT_NE(first, nullptr);
  auto* replacement = new Track();
  replacement->SetName(Utf8String("PART_Track"));
  slider.SetTemplate(std::make_unique<ControlTemplate>(&slider, replacement));
  EXPECT_EQ(slider.GetTrack(), replacement);
  EXPECT_FLOAT_EQ(replacement->GetViewportSize(), 1.0f);
  EXPECT_EQ(replacement->GetOrientation(), Orientation::Horizontal) << "the slider's orientation, inherited";
  EXPECT_FLOAT_EQ(replacement->GetMaximum(), 10.0f);
  // The drags reach the slider through the new track only.
  slider.SetSkinSize(Tovi::Size{});
  replacement->SetSkinSize(Tovi::Size{});
  slider.Measure(Tovi::Size{200.0f, 20.0f});
  slider.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 200.0f, 20.0f});
  Tovi::FrameworkElement::ProcessSizeQueues();
  Drag(*replacement, 48.0f, 0.0f);
  EXPECT_GT(slider.GetValue(), 0.0f);
}

// Clicks on the track run the large-step commands through the command
// table, toward the click.
class SliderClickTest : public SliderTest {
 protected:
  SliderClickTest() {
    Tovi::Input::RegisterApplicationCommands(commands_);
    Tovi::Input::RegisterRoutedCommands(commands_);
  }

  void Click(Track& track, float x, float y) {
    pointer_.position = Tovi::Point{x, y};
    Tovi::Controls::MouseButtonInputEventArgs args(EventOf(RoutedEventId::MouseLeftButtonDown), pointer_, 0,
                                                   Tovi::MouseButtonEventArgs::kLeftButton, true);
    Tovi::InputElement::RaiseEvent(args, &track);
    handled_ = args.IsHandled();
  }

  Tovi::StartupList commands_;
  Tovi::Test::ButtonPointerDouble pointer_;
  bool handled_ = false;
};

TEST_F(SliderClickTest, AClickBeyondTheThumbStepsUpAndBeforeItDown) {
  ASSERT_NE(Tovi::Input::RoutedCommands::Slider_IncreaseLarge(), nullptr);
  Slider slider;
  Track& track = LayOut(slider, Tovi::Size{200.0f, 20.0f});
  slider.SetValue(5.0f);
  ASSERT_FLOAT_EQ(track.GetValue(), 5.0f);
  Rearrange(track);
  Click(track, 190.0f, 10.0f);
  EXPECT_TRUE(handled_);
  EXPECT_FLOAT_EQ(slider.GetValue(), 6.0f);
  Rearrange(track);
  Click(track, 5.0f, 10.0f);
  EXPECT_FLOAT_EQ(slider.GetValue(), 5.0f);
  Rearrange(track);
  Click(track, 5.0f, 10.0f);
  EXPECT_FLOAT_EQ(slider.GetValue(), 4.0f);
}

}  // namespace
