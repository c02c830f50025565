// The number input box: digits shown blank until forced, the digits'
// texts following the value through the converter, the step refusal toward
// 0, text entry, the value remembered when focus entered, the ends
// reached from the outer digits, the grid template with the skin's names,
// and input raised on the parts reaching the box.

#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::ToviInterface::CustomControl::number_input_box_test {
namespace {

using Text = Yorb::Misc::Utf8String;

class NumberInputBoxTest : public ::testing::Test {
 protected:
  // The toolkit as the program has it: the class tables (the digits'
  // "Content" is found by name) and the bindings told of changes.
  NumberInputBoxTest() : previousFactory_(Tovi::InstallThreadContext().GetBindingFactory()) {
    registration_ = Tovi::Registration::RegisterToolkit({});
    Tovi::Data::InstallBindings();
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterApplicationCommands(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
  }
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
    Tovi::InstallThreadContext().SetBindingFactory(previousFactory_);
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

  Tovi::BindingExpressionFactory* previousFactory_;
  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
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

std::string Str(const Text& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// How a case changes the value: a click on a digit's button (the press
// selects the digit, then the button's command runs), a click on an end
// button, an arrow on a digit, a number-pad key on a digit and the typed
// text taken, a click on a digit and the text taken, or the value's text
// written by name, as a form writes it.
enum class Way {
  kUpButton,
  kDownButton,
  kMaximumButton,
  kMinimumButton,
  kUpKey,
  kDownKey,
  kNumPadKey,
  kDigitClick,
  kWrite
};

// Each digit shows (Value / place) mod 10, a zero of a digit not yet forced
// blank, whichever way the value changed; the text box holds the value.
TEST_F(NumberInputBoxTest, TheDigitsTextsFollowEveryChangeOfTheValue) {
  const auto raise = [](Tovi::InputElement& at, Tovi::RoutedEventId id) {
    Tovi::RoutedEventArgs args(Tovi::RoutedEvents::Get(id));
    Tovi::InputElement::RaiseEvent(args, &at);
  };
  const auto operate = [](NumberInputBox& box, const char* typed) {
    box.GetTextBox().SetText(Text(typed));
    Tovi::Input::RoutedCommand* command =
        Tovi::Input::RoutedCommand::Find(std::string_view(NumberInputBox::kOperate));
    ASSERT_NE(nullptr, command);
    Tovi::Input::ElementCommandTarget atText(box.GetTextBox());
    EXPECT_TRUE(command->Execute(Tovi::Input::CommandParameter{}, &atText, nullptr));
  };
  struct Case {
    const char* name;
    std::int32_t maximum;
    std::int32_t start;
    Way way;
    std::size_t digit;   // the digit pressed, clicked or keyed
    const char* typed;   // the text taken from the text box
    std::int32_t value;  // the value afterwards
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"ZeroShowsOnlyTheOnes", 999, 5, Way::kDownButton, 0, "", 4, {" ", " ", "4"}},
      {"OnesDownToZero", 999, 1, Way::kDownButton, 0, "", 0, {" ", " ", "0"}},
      {"OnesUpOneDigit", 999, 6, Way::kUpButton, 0, "", 7, {" ", " ", "7"}},
      {"TensUpShowsTheTensNotTheHundreds", 999, 7, Way::kUpButton, 1, "", 17, {" ", "1", "7"}},
      {"HundredsUpForcesTheZerosBelow", 999, 5, Way::kUpButton, 2, "", 105, {"1", "0", "5"}},
      {"TensDownKeepsTheForcedZero", 999, 15, Way::kDownButton, 1, "", 5, {" ", "0", "5"}},
      {"OnesDownKeyFromTen", 999, 10, Way::kDownKey, 0, "", 9, {" ", "0", "9"}},
      {"TensUpKey", 999, 3, Way::kUpKey, 1, "", 13, {" ", "1", "3"}},
      {"MaximumButton", 999, 3, Way::kMaximumButton, 0, "", 999, {"9", "9", "9"}},
      {"MinimumButtonKeepsTheZerosTheValueForced", 999, 250, Way::kMinimumButton, 0, "", 0, {"0", "0", "0"}},
      {"NumPadTypedOneDigit", 999, 0, Way::kNumPadKey, 0, "5", 5, {" ", " ", "5"}},
      {"NumPadTypedHundredShowsItsZeros", 999, 0, Way::kNumPadKey, 1, "100", 100, {"1", "0", "0"}},
      {"TypedLeadingZerosStayBlank", 999, 0, Way::kDigitClick, 0, "007", 7, {" ", " ", "7"}},
      {"TypedPastTheMaximumIsTheMaximum", 999, 12, Way::kDigitClick, 2, "5000", 999, {"9", "9", "9"}},
      {"TypedNegativeIsTheMinimum", 999, 7, Way::kDigitClick, 0, "-5", 0, {" ", " ", "0"}},
      {"FourDigitMaximumWritten", 9999, 40, Way::kWrite, 0, "", 9999, {"9", "9", "9", "9"}},
      {"WrittenBackToOneDigitKeepsForcedZeros", 9999, 120, Way::kWrite, 0, "", 3, {" ", "0", "0", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NumberInputBox box;
    Ready(box, c.maximum, c.start);
    ASSERT_LT(c.digit, box.GetDigitCount());
    NumberLabel& digit = box.GetDigit(c.digit);
    switch (c.way) {
      case Way::kUpButton:
      case Way::kDownButton: {
        Tovi::Controls::RepeatButton& button =
            c.way == Way::kUpButton ? digit.GetUpButton() : digit.GetDownButton();
        raise(button, Tovi::RoutedEventId::MouseDown);
        EXPECT_TRUE(button.GetCommandSource().ExecuteCommand());
        break;
      }
      case Way::kMaximumButton:
        EXPECT_TRUE(box.GetMaximumButton().GetCommandSource().ExecuteCommand());
        break;
      case Way::kMinimumButton:
        EXPECT_TRUE(box.GetMinimumButton().GetCommandSource().ExecuteCommand());
        break;
      case Way::kUpKey:
      case Way::kDownKey:
        box.OnSourceCommand(
            NumberInputBox::kMoveFocus,
            c.way == Way::kUpKey ? NumberInputBox::kDirectionUp : NumberInputBox::kDirectionDown, &digit);
        break;
      case Way::kNumPadKey: {
        Tovi::Input::KeyEventArgs key(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::KeyDown), 101,
                                      Tovi::Input::KeyEventArgs::Kind::kPress, false);
        Tovi::InputElement::RaiseEvent(key, &digit);
        ASSERT_TRUE(box.IsTextMode());
        operate(box, c.typed);
        break;
      }
      case Way::kDigitClick:
        raise(digit.GetPresenter(), Tovi::RoutedEventId::PreviewMouseDown);
        ASSERT_TRUE(box.IsTextMode());
        EXPECT_EQ(std::to_string(c.start), Str(box.GetTextBox().GetText())) << "the text box holds the value";
        operate(box, c.typed);
        break;
      case Way::kWrite:
        // As a form writes it, by name and text.
        EXPECT_TRUE(box.SetValueFromString("Value", Text(std::to_string(c.value).c_str()), Tovi::Local));
        break;
    }
    EXPECT_EQ(c.value, box.GetValue());
    EXPECT_EQ(c.shown, Shown(box));
    EXPECT_EQ(std::to_string(c.value), Str(box.GetTextBox().GetText()));
  }
}

// Maximum 999: columns minimum, hundreds, tens, ones, maximum; the text box
// and the background over the three digits; every part named by the skin.
TEST_F(NumberInputBoxTest, TheTemplateLaysThePartsOutInAGridWithTheSkinsNames) {
  NumberInputBox box;
  Ready(box, 999, 7);
  EXPECT_EQ(&box.GetGrid(), box.GetTemplate()->GetRoot());
  EXPECT_EQ(5, box.GetGrid().GetColumnCount());
  EXPECT_EQ(3, box.GetGrid().GetRowCount());
  EXPECT_EQ(3, box.GetTextBox().GetMaxLength());
  EXPECT_EQ("NULL", Str(box.GetToviStyle()));
  using Position = Tovi::Controls::GridPosition;
  struct Case {
    const char* name;
    Tovi::FrameworkElement* part;
    Position position;
    const char* style;
  };
  NumberLabel& ones = box.GetDigit(0);
  const Case cases[] = {
      {"minimum button", &box.GetMinimumButton(), {0, 1, 1, 1}, "NIB_basis_buttonMin"},
      {"maximum button", &box.GetMaximumButton(), {4, 1, 1, 1}, "NIB_basis_buttonMax"},
      {"background", &box.GetBackground(), {1, 1, 3, 1}, "NIB_basis_background"},
      {"text box", &box.GetTextBox(), {1, 1, 3, 1}, "NIB_basis_textBox"},
      {"top spacer", &box.GetTopSpacer(), {0, 0, 1, 1}, "NULL"},
      {"bottom spacer", &box.GetBottomSpacer(), {0, 2, 1, 1}, "NULL"},
      {"ones digit", &ones, {3, 0, 1, 3}, "NULL"},
      {"hundreds digit", &box.GetDigit(2), {1, 0, 1, 3}, "NULL"},
      {"up button in its digit", &ones.GetUpButton(), {0, 0, 1, 1}, "NIB_basis_buttonUp"},
      {"the digit's presenter", &ones.GetPresenter(), {0, 1, 1, 1}, "NIB_basis_digit"},
      {"down button in its digit", &ones.GetDownButton(), {0, 2, 1, 1}, "NIB_basis_buttonDown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.position, Tovi::Controls::Grid::GetLayoutPosition(*c.part));
    EXPECT_EQ(c.style, Str(c.part->GetToviStyle()));
  }
  EXPECT_FALSE(box.GetBackground().IsFocusable());
  EXPECT_FALSE(box.GetMinimumButton().IsFocusable());
  EXPECT_EQ("2", Str(box.GetDigit(2).GetName())) << "digits are named by their index";

  // The buttons step by their place on the box; the ends run the slider's.
  struct Command {
    const char* name;
    Tovi::Controls::ButtonBase* button;
    const char* command;
    std::int32_t parameter;
  };
  const Command commands[] = {
      {"hundreds up", &box.GetDigit(2).GetUpButton(), NumberInputBox::kAddStep, 100},
      {"tens down", &box.GetDigit(1).GetDownButton(), NumberInputBox::kAddStep, -10},
      {"minimum", &box.GetMinimumButton(), NumberInputBox::kMinimize, 0},
      {"maximum", &box.GetMaximumButton(), NumberInputBox::kMaximize, 0},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    const Tovi::Input::ICommandSource& source = c.button->GetCommandSource();
    ASSERT_NE(nullptr, source.GetCommand());
    EXPECT_EQ(c.command, std::string(source.GetCommand()->GetNameView()));
    EXPECT_EQ(c.parameter, source.GetCommandParameter().value1);
    EXPECT_EQ(&box, source.GetCommandTarget(*c.button));
  }
  box.SetMaximum(1000);
  EXPECT_EQ(6, box.GetGrid().GetColumnCount());
  EXPECT_EQ(5, Tovi::Controls::Grid::GetLayoutPosition(box.GetMaximumButton()).column);
  EXPECT_EQ(4, Tovi::Controls::Grid::GetLayoutPosition(box.GetTextBox()).columnSpan);
}

// Input raised on the parts travels up to the box: keys, commands, presses
// on a digit and its buttons, the anchor.
TEST_F(NumberInputBoxTest, InputRaisedOnThePartsReachesTheBox) {
  const auto key = [](Tovi::InputElement& at, std::int32_t code) {
    Tovi::Input::KeyEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::KeyDown), code,
                                   Tovi::Input::KeyEventArgs::Kind::kPress, false);
    Tovi::InputElement::RaiseEvent(args, &at);
  };
  struct KeyCase {
    const char* name;
    bool onBox;
    std::int32_t code;
    bool opens;
  };
  const KeyCase keys[] = {
      {"number-pad 5 on a digit", false, 101, true},
      {"main 5 on a digit", false, 53, false},
      {"main 5 on the box", true, 53, true},
  };
  for (const KeyCase& c : keys) {
    SCOPED_TRACE(c.name);
    NumberInputBox box;
    Ready(box, 999, 12);
    box.GetTextBox().SetText(Text("old"));
    key(c.onBox ? static_cast<Tovi::InputElement&>(box) : box.GetDigit(1), c.code);
    EXPECT_EQ(c.opens, box.IsTextMode());
    EXPECT_EQ(c.opens ? "" : "old", Str(box.GetTextBox().GetText()));
  }

  NumberInputBox box;
  Ready(box, 999, 12);
  key(box.GetDigit(0), 101);
  ASSERT_TRUE(box.IsTextMode());
  box.GetTextBox().SetText(Text("4"));
  key(box.GetTextBox(), 98);
  EXPECT_EQ("4", Str(box.GetTextBox().GetText())) << "what is typed into the text box stays there";
  box.GetTextBox().SetText(Text("42"));
  Tovi::Input::RoutedCommand* operate =
      Tovi::Input::RoutedCommand::Find(std::string_view(NumberInputBox::kOperate));
  ASSERT_NE(nullptr, operate);
  Tovi::Input::ElementCommandTarget atText(box.GetTextBox());
  EXPECT_TRUE(operate->Execute(Tovi::Input::CommandParameter{}, &atText, nullptr));
  EXPECT_EQ(42, box.GetValue());
  EXPECT_FALSE(box.IsTextMode());

  Tovi::RoutedEventArgs press(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewMouseDown));
  Tovi::InputElement::RaiseEvent(press, &box.GetDigit(0).GetPresenter());
  EXPECT_TRUE(press.IsHandled());
  EXPECT_TRUE(box.IsTextMode()) << "a press on a digit opens the text box";

  NumberLabel& hundreds = box.GetDigit(2);
  Tovi::RoutedEventArgs down(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::MouseDown));
  Tovi::InputElement::RaiseEvent(down, &hundreds.GetUpButton());
  EXPECT_EQ(&hundreds, box.GetCurrentDigit());
  EXPECT_TRUE(hundreds.IsForcedVisible());
  EXPECT_TRUE(box.GetDigit(1).IsForcedVisible()) << "a press forces the digits below too";
  EXPECT_TRUE(hundreds.GetUpButton().GetCommandSource().ExecuteCommand());
  EXPECT_EQ(142, box.GetValue());

  NumberLabel& tens = box.GetDigit(1);
  Tovi::RoutedEventArgs got(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::GotAnchor));
  Tovi::InputElement::RaiseEvent(got, &tens);
  EXPECT_EQ(Tovi::Visibility::Visible, tens.GetUpButton().GetVisibility()) << "the anchor shows the buttons";
  Tovi::RoutedEventArgs lost(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::LostAnchor));
  Tovi::InputElement::RaiseEvent(lost, &tens);
  EXPECT_EQ(Tovi::Visibility::Hidden, tens.GetUpButton().GetVisibility());

  // A digit that takes the keyboard becomes the current one.
  Tovi::RoutedEventArgs focus(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::GotKeyboardFocus));
  Tovi::InputElement::RaiseEvent(focus, &tens);
  EXPECT_EQ(&tens, box.GetCurrentDigit());
  EXPECT_EQ(Tovi::Visibility::Visible, tens.GetDownButton().GetVisibility());
  EXPECT_EQ(Tovi::Visibility::Hidden, hundreds.GetDownButton().GetVisibility());
}

// A window as tab navigation sees it: its own navigation scope, shown on
// a desktop of its own.
class TabScope final : public Tovi::Controls::Label {
 public:
  bool IsSearchRoot() const override { return true; }
  Tovi::DependencyObject* GetNavigationScope() const override { return const_cast<TabScope*>(this); }
  // The window lets go of its children before they go.
  ~TabScope() override {
    for (Tovi::FrameworkElement* child : held_) {
      RemoveInputChild(child);
      RemoveVisualChild(*child);
      RemoveLogicalChild(*child);
    }
  }
  void Hold(Tovi::FrameworkElement& child) {
    AddLogicalChild(child);
    AddVisualChild(child);
    AddInputChild(&child);
    held_.push_back(&child);
  }

 private:
  std::vector<Tovi::FrameworkElement*> held_;
};

TEST_F(NumberInputBoxTest, ATabIntoTheBoxLandsOnTheCurrentDigitAndATabFromInsideLeavesIt) {
  enum class From { kBefore, kCurrentDigit, kBox, kAfter };
  enum class To { kBefore, kDigit, kAfter };
  struct Case {
    const char* name;
    std::size_t current;  // the digit made current first
    From from;
    int request;
    To to;  // for `kDigit`, the current one
  };
  const Case cases[] = {
      {"TabIntoTheBoxLandsOnTheOnesDigit", 0, From::kBefore, Tovi::kFocusNextTab, To::kDigit},
      {"TabIntoTheBoxLandsOnTheCurrentDigit", 1, From::kBefore, Tovi::kFocusNextTab, To::kDigit},
      {"ShiftTabIntoTheBoxLandsOnTheCurrentDigit", 2, From::kAfter, Tovi::kFocusPreviousTab, To::kDigit},
      {"TabFromTheCurrentDigitLeavesTheBox", 1, From::kCurrentDigit, Tovi::kFocusNextTab, To::kAfter},
      {"ShiftTabFromTheCurrentDigitLeavesTheBox", 1, From::kCurrentDigit, Tovi::kFocusPreviousTab,
       To::kBefore},
      {"TabFromTheBoxItselfMovesOn", 1, From::kBox, Tovi::kFocusNextTab, To::kAfter},
      {"TabElsewhereKeepsTheToolkitsOrder", 1, From::kAfter, Tovi::kFocusNextTab, To::kBefore},
  };
  for (const Case& c : cases) {
    // A window holding a button, the box and another button, in that order
    // (declared last, so that it goes first). The box is made ready before
    // it joins the window: the fixture initialises it by hand, and in a
    // shown tree the toolkit's own deferred initialisation would rebuild the
    // digits a second time, during a digit button's layout.
    Tovi::Controls::Button before;
    NumberInputBox box;
    Tovi::Controls::Button after;
    Ready(box, 999, 7);
    box.ApplyTemplate();
    box.SelectDigit(&box.GetDigit(c.current), false);
    TabScope window;
    for (Tovi::FrameworkElement* element :
         std::initializer_list<Tovi::FrameworkElement*>{&before, &box, &after}) {
      element->SetFocusable(true);
      window.Hold(*element);
    }
    ASSERT_EQ(&box, box.GetGrid().GetLogicalParent()) << c.name;
    ASSERT_EQ(&box.GetGrid(), box.GetDigit(0).GetLogicalParent()) << c.name;
    NumberLabel& current = box.GetDigit(c.current);
    Tovi::FrameworkElement* const from[] = {&before, &current, &box, &after};
    Tovi::FrameworkElement* const to[] = {&before, &current, &after};
    EXPECT_EQ(static_cast<Tovi::InputElement*>(to[static_cast<int>(c.to)]),
              from[static_cast<int>(c.from)]->PredictFocus(c.request, false))
        << c.name;
  }
  NumberInputBox box;
  Ready(box, 99, 0);
  EXPECT_EQ(nullptr, box.GetTabTarget(Tovi::kFocusRight)) << "arrows are the toolkit's";
  EXPECT_EQ(nullptr, box.GetTabTarget(Tovi::kFocusFirstDescendant));
}

}  // namespace
}  // namespace Application::Main::ToviInterface::CustomControl::number_input_box_test
