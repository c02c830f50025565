// The number input box: digits shown blank until forced, the step refusal
// toward 0, text entry, the value remembered when focus entered, and the
// ends reached from the outer digits.

#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::ToviInterface::CustomControl::number_input_box_test {
namespace {

using Text = Yorb::Misc::Utf8String;

class NumberInputBoxTest : public ::testing::Test {
 protected:
  NumberInputBoxTest() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterApplicationCommands(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
  }
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  static std::vector<std::string> Shown(NumberInputBox& box) {
    std::vector<std::string> shown;
    for (std::size_t i = box.GetDigitCount(); i-- > 0;)
      shown.emplace_back(box.GetDigit(i).GetShown().GetBuffer());
    return shown;
  }
  static void Ready(NumberInputBox& box, std::int32_t maximum, std::int32_t value) {
    box.SetMaximum(maximum);
    box.OnInitialized();
    box.SetValue(value);
  }

  Tovi::StartupList events_;
};

TEST_F(NumberInputBoxTest, LeadingZerosStayBlankUntilTheirDigitIsForced) {
  NumberInputBox box;
  Ready(box, 999, 7);
  ASSERT_EQ(3u, box.GetDigitCount());
  EXPECT_EQ((std::vector<std::string>{" ", " ", "7"}), Shown(box));
  EXPECT_EQ(&box.GetDigit(0), box.GetCurrentDigit());
  box.GetDigit(1).PressUp();
  EXPECT_EQ(17, box.GetValue());
  EXPECT_EQ((std::vector<std::string>{" ", "1", "7"}), Shown(box));
  EXPECT_EQ(&box.GetDigit(1), box.GetCurrentDigit());
  EXPECT_EQ(Tovi::Visibility::Visible, box.GetDigit(1).GetUpButton().GetVisibility());
  EXPECT_EQ(Tovi::Visibility::Hidden, box.GetDigit(0).GetUpButton().GetVisibility());
  box.SetValue(100);
  EXPECT_EQ((std::vector<std::string>{"1", "0", "0"}), Shown(box));
  box.SetValue(3);
  EXPECT_EQ((std::vector<std::string>{"0", "0", "3"}), Shown(box)) << "forcing is never undone";
}

TEST_F(NumberInputBoxTest, DownStepsThatWouldReachZeroAreRefusedExceptOnes) {
  struct Case {
    const char* name;
    std::int32_t value;
    std::size_t digit;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"TenMinusTenRefused", 10, 1, 10},
      {"FifteenMinusTen", 15, 1, 5},
      {"OneMinusOneReachesZero", 1, 0, 0},
      {"HundredMinusHundredRefused", 100, 2, 100},
  };
  for (const Case& c : cases) {
    NumberInputBox box;
    Ready(box, 999, c.value);
    box.GetDigit(c.digit).PressDown();
    EXPECT_EQ(c.expected, box.GetValue()) << c.name;
  }
}

TEST_F(NumberInputBoxTest, TypedDigitsOpenTheTextBoxAndOperateTakesTheNumber) {
  struct Case {
    const char* name;
    std::uint32_t key;
    bool fromBox;
    bool opens;
  };
  const Case cases[] = {
      {"NumPadFiveFromADigit", 101, false, true},
      {"MainFiveFromTheBox", 53, true, true},
      {"MainFiveFromADigit", 53, false, false},
      {"LetterFromTheBox", 65, true, false},
  };
  for (const Case& c : cases) {
    NumberInputBox box;
    Ready(box, 999, 12);
    box.GetTextBox().SetText(Text("old"));
    box.OnDigitKey(c.key, c.fromBox);
    EXPECT_EQ(c.opens, box.IsTextMode()) << c.name;
    if (!c.opens) continue;
    EXPECT_TRUE(box.GetTextBox().GetText().IsEmpty()) << c.name;
    EXPECT_EQ(1.0f, box.GetTextBox().GetVisualOpacity()) << c.name;
    box.GetTextBox().SetText(Text("42"));
    box.OnSourceCommand(NumberInputBox::kOperate, 0, &box.GetTextBox());
    EXPECT_EQ(42, box.GetValue()) << c.name;
    EXPECT_EQ(42, box.GetRememberedValue()) << c.name;
    EXPECT_FALSE(box.IsTextMode()) << c.name;
  }
  NumberInputBox box;
  Ready(box, 999, 12);
  box.OnDigitKey(101, false);
  box.GetTextBox().SetText(Text("77"));
  box.OnSourceCommand(NumberInputBox::kMoveFocus, NumberInputBox::kDirectionCancel, &box.GetTextBox());
  EXPECT_EQ(12, box.GetValue()) << "a cancel does not take the text";
  EXPECT_FALSE(box.IsTextMode());
}

TEST_F(NumberInputBoxTest, FocusMovesRestoreAndReachTheEnds) {
  NumberInputBox box;
  Ready(box, 999, 20);
  box.OnFocusEntered();
  box.GetDigit(0).PressUp();
  box.GetDigit(1).PressUp();
  ASSERT_EQ(31, box.GetValue());
  box.OnSourceCommand(NumberInputBox::kMoveFocus, NumberInputBox::kDirectionCancel, &box.GetDigit(1));
  EXPECT_EQ(20, box.GetValue()) << "direction 10 restores the value focus came with";

  struct Case {
    const char* name;
    std::size_t digit;
    std::int32_t direction;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"RightOnTheOnesIsTheMinimum", 0, NumberInputBox::kDirectionRight, 0},
      {"LeftOnTheHighestIsTheMaximum", 2, NumberInputBox::kDirectionLeft, 999},
      {"RightOnTheTensChangesNothing", 1, NumberInputBox::kDirectionRight, 20},
      {"LeftOnTheTensChangesNothing", 1, NumberInputBox::kDirectionLeft, 20},
      {"UpOnTheTens", 1, NumberInputBox::kDirectionUp, 30},
      {"DownOnTheOnes", 0, NumberInputBox::kDirectionDown, 19},
  };
  for (const Case& c : cases) {
    box.SetValue(20);
    box.OnSourceCommand(NumberInputBox::kMoveFocus, c.direction, &box.GetDigit(c.digit));
    EXPECT_EQ(c.expected, box.GetValue()) << c.name;
  }
}

TEST_F(NumberInputBoxTest, AChangeOfMaximumRebuildsTheDigits) {
  NumberInputBox box;
  Ready(box, 99, 5);
  ASSERT_EQ(2u, box.GetDigitCount());
  box.SetMaximum(1000);
  ASSERT_EQ(4u, box.GetDigitCount());
  EXPECT_EQ(&box.GetDigit(0), box.GetCurrentDigit());
  EXPECT_EQ(1000, box.GetDigit(3).GetPlace());
  EXPECT_EQ((std::vector<std::string>{" ", " ", " ", "5"}), Shown(box));
}

}  // namespace
}  // namespace Application::Main::ToviInterface::CustomControl::number_input_box_test
