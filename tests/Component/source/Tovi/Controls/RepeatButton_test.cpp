// The repeat button: a click for every left-button repeat the host's mouse
// reports while the button is held, and for every repeat command.

#include "Component/source/Tovi/Controls/RepeatButton.h"

#include <gtest/gtest.h>

#include <string_view>

#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"

namespace Tovi::repeat_button_test {

using Tovi::RoutedEventId;
using Tovi::Controls::RepeatButton;
using Tovi::Input::RoutedCommand;
using Tovi::Test::ButtonDesk;
using Tovi::Test::ButtonEventCounter;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kLeft = 1;
constexpr std::uint32_t kRight = 4;

class CountingRepeatButton final : public RepeatButton {
 public:
  void OnClick() override { ++clicks; }
  int clicks = 0;
};

class RepeatButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { desk_.Hold(button_); }
  void TearDown() override { desk_.window.RemoveInputChild(&button_); }

  ButtonDesk desk_;
  CountingRepeatButton button_;
};

TEST_F(RepeatButtonTest, NamesItsStyle) {
  EXPECT_STREQ(button_.GetToviStyleControlName().GetBuffer(), "RepeatButton");
  EXPECT_TRUE(button_.IsKindOf("ButtonBase"));
}

TEST_F(RepeatButtonTest, EveryLeftRepeatWhileHeldClicksOnce) {
  ButtonEventCounter buttonClicks(button_, RoutedEventId::Click);
  ButtonEventCounter windowClicks(desk_.window, RoutedEventId::Click);
  desk_.Tick(ButtonDesk::kInside, kLeft);
  EXPECT_EQ(button_.clicks, 0) << "release mode: the press does not click";
  constexpr int kRepeats = 5;
  for (int i = 1; i <= kRepeats; ++i) {
    desk_.Tick(ButtonDesk::kInside, 0, 0, kLeft);
    EXPECT_EQ(button_.clicks, i);
  }
  EXPECT_EQ(buttonClicks.Count(), kRepeats) << "the handlers on the button run";
  EXPECT_EQ(windowClicks.Count(), 0) << "a repeat's click stays on the button";
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);
  EXPECT_EQ(button_.clicks, kRepeats + 1) << "the release still clicks";
  EXPECT_EQ(windowClicks.Count(), 1);
}

TEST_F(RepeatButtonTest, RepeatsThatDoNotClick) {
  struct Case {
    const char* name;
    std::uint32_t repeat;
    bool handledBefore;
  };
  const Case cases[] = {{"a right-button repeat", kRight, false},
                        {"a repeat an outer element handled", kLeft, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler =
        new FunctionDelegate([&c](Tovi::RoutedEventArgs& args) { args.handled = c.handledBefore ? 1 : 0; });
    desk_.window.AddOwnedHandler(*EventOf(RoutedEventId::MouseRepeat), handler);
    const int before = button_.clicks;
    desk_.Tick(ButtonDesk::kInside, c.repeat);
    desk_.Tick(ButtonDesk::kInside, 0, 0, c.repeat);
    EXPECT_EQ(button_.clicks, before);
    desk_.window.RemoveHandler(handler);
    desk_.Tick(ButtonDesk::kOutside, 0, desk_.pointer.held);
  }
}

TEST_F(RepeatButtonTest, TheRepeatCommandClicksOncePerExecution) {
  RoutedCommand repeat(Utf8String("ApplicationCommands.OperateRepeat"));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(Tovi::Input::ExecuteOnElement("ApplicationCommands.OperateRepeat", 0, button_));
    EXPECT_EQ(button_.clicks, i);
  }
}

// A held line button of a scroll bar runs its command on each repeat.
TEST_F(RepeatButtonTest, ARepeatRunsTheButtonsCommand) {
  RoutedCommand line(Utf8String("RepeatTest.Line"));
  ASSERT_TRUE(button_.SetValueFromString("Command", Utf8String("RepeatTest.Line"), Tovi::Local));
  ButtonEventCounter executed(desk_.desktop, RoutedEventId::Executed);
  desk_.Tick(ButtonDesk::kInside, kLeft);
  desk_.Tick(ButtonDesk::kInside, 0, 0, kLeft);
  desk_.Tick(ButtonDesk::kInside, 0, 0, kLeft);
  EXPECT_EQ(executed.Count(), 2);
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);
}

TEST(RepeatButtonDestroyedTest, ARepeatWhoseClickDeletesTheButton) {
  ButtonDesk desk;
  auto* button = new RepeatButton();
  desk.Hold(*button);
  button->AddOwnedHandler(*EventOf(RoutedEventId::Click),
                          new FunctionDelegate([button](Tovi::RoutedEventArgs&) { delete button; }));
  desk.Tick(ButtonDesk::kInside, kLeft);
  desk.Tick(ButtonDesk::kInside, 0, 0, kLeft);
  EXPECT_EQ(desk.window.GetLogicalChildCount(), 0);
  desk.Tick(ButtonDesk::kInside, 0, kLeft);
}

}  // namespace Tovi::repeat_button_test
