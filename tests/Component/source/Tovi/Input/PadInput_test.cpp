// Pad events and pad gestures: the event's working masks, the gestures'
// press, repeat and release rules, the stick values they hand the command,
// and one gesture's consumption keeping a second from firing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "PadInputTestSupport.h"

namespace {

using Tovi::Input::CommandParameter;
using Tovi::Input::PadEventArgs;
using Tovi::Input::PadGesture;
using Tovi::Input::Testing::FakePadDevice;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kL1 = Tovi::Input::kPadL1;
constexpr std::uint32_t kR1 = Tovi::Input::kPadR1;
constexpr std::uint32_t kAxisL = Tovi::Input::kPadAxisL;
constexpr std::uint32_t kAxisR = Tovi::Input::kPadAxisR;

TEST(PadEventArgsTest, ReadsTheDeviceAndStartsTheWorkingMasks) {
  FakePadDevice device;
  device.axisLX = -5;
  device.axisLY = 7;
  device.axisRX = 100;
  device.axisRY = -100;
  device.state = 0x101;
  device.pressed = 0x100;
  device.repeat = 0x1;
  device.released = 0x800;
  int data = 0;
  const PadEventArgs args(device, 2, &data);
  EXPECT_EQ(args.device, &device);
  EXPECT_EQ(args.pad, 2);
  EXPECT_EQ(args.data, &data);
  EXPECT_EQ(args.unconsumedState, 0x101u);
  EXPECT_EQ(args.unconsumedReleased, 0x800u);
  EXPECT_FALSE(args.IsHandled());
  EXPECT_STREQ(args.ToString().GetBuffer(),
               "PadEventArgs:ButtonState=101,ButtonPressed=100,ButtonRepeat=1,ButtonReleased=800,AxisLX=-5,"
               "AxisLY=7,AxisRX=100,AxisRY=-100");
}

TEST(PadEventArgsTest, ConsumeClearsOneMaskAndHandlesTheEventOnceBothAreEmpty) {
  FakePadDevice device;
  {
    PadEventArgs empty(device, 0, nullptr);
    empty.Consume(0x4000, false);
    EXPECT_TRUE(empty.IsHandled()) << "no bits at all: the first consume handles it, whatever it names";
  }
  device.state = kL1 | kR1;
  device.released = 0x1;
  PadEventArgs args(device, 0, nullptr);
  args.Consume(kL1, false);
  EXPECT_EQ(args.unconsumedState, kR1);
  EXPECT_EQ(args.unconsumedReleased, 0x1u) << "a press consume leaves the released mask";
  args.Consume(kR1, false);
  EXPECT_EQ(args.unconsumedState, 0u);
  EXPECT_FALSE(args.IsHandled()) << "released bits remain";
  args.Consume(0x1, true);
  EXPECT_TRUE(args.IsHandled());
}

// A gesture's actions, stick index, IsReleased and IsRepeat.
struct GestureFields {
  std::uint32_t actions;
  std::int32_t stickIndex;
  bool isReleased;
  bool isRepeat;
};

struct PadMatchCase {
  const char* name;
  GestureFields gesture;
  std::uint32_t state, pressed, repeat, released;
  bool matches;
};

TEST(PadGestureTest, PressRepeatAndReleaseRules) {
  const PadMatchCase cases[] = {
      {"a press fires", {kL1, 0, false, false}, kL1, kL1, 0, 0, true},
      {"a held button without a press does not", {kL1, 0, false, false}, kL1, 0, 0, 0, false},
      {"a repeat without IsRepeat does not", {kL1, 0, false, false}, kL1, 0, kL1, 0, false},
      {"a repeat with IsRepeat does", {kL1, 0, false, true}, kL1, 0, kL1, 0, true},
      {"a release gesture ignores the press", {kL1, 0, true, false}, kL1, kL1, 0, 0, false},
      {"a release gesture fires on the release", {kL1, 0, true, false}, 0, 0, 0, kL1, true},
      {"a press gesture ignores the release", {kL1, 0, false, false}, 0, 0, 0, kL1, false},
      {"every action bit must be pressed", {kL1 | kR1, 0, false, false}, kL1 | kR1, kL1, 0, 0, false},
      {"both pressed fire", {kL1 | kR1, 0, false, false}, kL1 | kR1, kL1 | kR1, 0, 0, true},
      {"pressed but not in the state", {kL1, 0, false, false}, 0, kL1, 0, 0, false},
      {"a stick index out of range fires at once", {kL1, 2, false, false}, 0, 0, 0, 0, true},
      {"and so does a negative one", {kL1, -2, true, false}, 0, 0, 0, 0, true},
  };
  for (const PadMatchCase& c : cases) {
    FakePadDevice device;
    device.state = c.state;
    device.pressed = c.pressed;
    device.repeat = c.repeat;
    device.released = c.released;
    PadEventArgs args(device, 0, nullptr);
    CommandParameter parameter;
    PadGesture gesture(c.gesture.actions, c.gesture.stickIndex, c.gesture.isReleased, c.gesture.isRepeat);
    EXPECT_EQ(gesture.MatchesPad(nullptr, parameter, args), c.matches) << c.name;
  }
}

struct PadParameterCase {
  const char* name;
  std::uint32_t actions;
  std::int32_t stickIndex;
  std::int32_t numbers[4];
};

TEST(PadGestureTest, StickValuesGoToTheNumbersTheIndexNames) {
  const PadParameterCase cases[] = {
      {"AxisL index 0 fills numbers 1 and 2", kAxisL, 0, {11, 12, 0, 0}},
      {"AxisL index 1 fills numbers 2 and 3", kAxisL, 1, {0, 11, 12, 0}},
      {"AxisR index 0", kAxisR, 0, {21, 22, 0, 0}},
      {"both axes: the right stick is written last", kAxisL | kAxisR, 0, {21, 22, 0, 0}},
      {"a button writes no stick values", kL1, 0, {0, 0, 0, 0}},
      {"index -1 has no number before 1: nothing is written", kAxisL, -1, {0, 0, 0, 0}},
      {"an index out of range writes nothing", kAxisL, 3, {0, 0, 0, 0}},
  };
  for (const PadParameterCase& c : cases) {
    FakePadDevice device;
    device.axisLX = 11;
    device.axisLY = 12;
    device.axisRX = 21;
    device.axisRY = 22;
    device.state = c.actions;
    device.pressed = c.actions;
    PadEventArgs args(device, 0, nullptr);
    CommandParameter parameter;
    PadGesture gesture(c.actions, c.stickIndex, false, false);
    ASSERT_TRUE(gesture.MatchesPad(nullptr, parameter, args)) << c.name;
    const std::vector<std::int32_t> numbers = {parameter.value1, parameter.value2, parameter.value3,
                                               parameter.value4};
    EXPECT_EQ(numbers, std::vector<std::int32_t>(std::begin(c.numbers), std::end(c.numbers))) << c.name;
  }
}

TEST(PadGestureTest, TheFourthNumberTakesTheRepeatedActionButtons) {
  FakePadDevice device;
  device.state = kL1 | kR1;
  device.repeat = kL1 | kR1 | 0x1;
  PadEventArgs args(device, 0, nullptr);
  CommandParameter parameter;
  PadGesture gesture(kL1, 0, false, true);
  ASSERT_TRUE(gesture.MatchesPad(nullptr, parameter, args));
  EXPECT_EQ(parameter.value4, static_cast<std::int32_t>(kL1));
}

// Counts the executed commands that reach it and their parameters.
class PadCommandRecorder : public Tovi::InputElement {
 public:
  void OnExecuted(Tovi::RoutedEventArgs& args) override {
    if (auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args)) {
      if (executed->command != nullptr) {
        names.emplace_back(executed->command->GetCommandName());
        args.handled = 1;
      }
    }
  }
  std::vector<std::string> names;
};

class PadBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }

  Tovi::StartupList events_;
  Tovi::Input::RoutedCommand first_{Utf8String("PadTest.First")};
  Tovi::Input::RoutedCommand second_{Utf8String("PadTest.Second")};
  Tovi::Input::RoutedCommand third_{Utf8String("PadTest.Third")};
  PadCommandRecorder element_;
  Tovi::Input::InputBindingCollection bindings_;
};

TEST_F(PadBindingTest, AConsumedButtonKeepsASecondGestureFromFiring) {
  bindings_.AddOwned(new Tovi::Input::PadBinding(&first_, new PadGesture(kL1, 0, false, false)));
  bindings_.AddOwned(new Tovi::Input::PadBinding(&second_, new PadGesture(kL1, 0, false, false)));
  bindings_.AddOwned(new Tovi::Input::PadBinding(&third_, new PadGesture(kR1, 0, false, false)));
  FakePadDevice device;
  device.state = kL1 | kR1;
  device.pressed = kL1 | kR1;
  PadEventArgs args(device, 0, nullptr);
  EXPECT_TRUE(bindings_.TranslatePad(element_, args));
  const std::vector<std::string> expected = {"PadTest.First", "PadTest.Third"};
  EXPECT_EQ(element_.names, expected) << "the second L1 gesture found L1 consumed; R1 was still free";
  EXPECT_EQ(args.unconsumedState, 0u);
  EXPECT_TRUE(args.IsHandled()) << "every button consumed";
}

TEST_F(PadBindingTest, AReleaseGestureConsumesOnlyTheReleasedMask) {
  bindings_.AddOwned(new Tovi::Input::PadBinding(&first_, new PadGesture(kL1, 0, true, false)));
  bindings_.AddOwned(new Tovi::Input::PadBinding(&second_, new PadGesture(kL1, 0, true, false)));
  bindings_.AddOwned(new Tovi::Input::PadBinding(&third_, new PadGesture(kR1, 0, false, false)));
  FakePadDevice device;
  device.state = kR1;
  device.pressed = kR1;
  device.released = kL1;
  PadEventArgs args(device, 0, nullptr);
  EXPECT_TRUE(bindings_.TranslatePad(element_, args));
  const std::vector<std::string> expected = {"PadTest.First", "PadTest.Third"};
  EXPECT_EQ(element_.names, expected);
}

TEST_F(PadBindingTest, NoMatchLeavesTheEventAlone) {
  bindings_.AddOwned(new Tovi::Input::PadBinding(&first_, new PadGesture(kL1, 0, false, false)));
  FakePadDevice device;
  device.state = kR1;
  device.pressed = kR1;
  PadEventArgs args(device, 0, nullptr);
  EXPECT_FALSE(bindings_.TranslatePad(element_, args));
  EXPECT_TRUE(element_.names.empty());
  EXPECT_EQ(args.unconsumedState, kR1);
  EXPECT_FALSE(args.IsHandled());
}

}  // namespace
