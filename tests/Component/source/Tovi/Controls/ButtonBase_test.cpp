// The button base: clicks by mouse in each click mode, the pressed state and
// look, the click mode's text, the operate command, the command's target,
// clicks bubbling to enclosing buttons, and clicks that destroy buttons.

#include "Component/source/Tovi/Controls/ButtonBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::ClickMode;
using Tovi::FrameworkElement;
using Tovi::RoutedEventId;
using Tovi::Controls::Button;
using Tovi::Controls::ButtonBase;
using Tovi::Input::RoutedCommand;
using Tovi::Test::ButtonDesk;
using Tovi::Test::ButtonEventCounter;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kLeft = 1;
constexpr std::string_view kOperate = "ApplicationCommands.Operate";

// A button that counts its own part of each click.
class CountingButton : public Button {
 public:
  void OnClick() override { ++clicks; }
  int clicks = 0;
};

// A button whose own part of a click destroys it.
class SelfDestroyingButton final : public Button {
 public:
  void OnClick() override { delete this; }
};

class ButtonBaseTest : public ::testing::Test {
 protected:
  ButtonDesk desk_;
};

TEST_F(ButtonBaseTest, MouseClicksFollowTheClickMode) {
  struct Step {
    Tovi::Point at;
    std::uint32_t press;
    std::uint32_t release;
  };
  struct Case {
    const char* name;
    ClickMode mode;
    std::vector<Step> steps;
    int clicks;
  };
  const Step press{ButtonDesk::kInside, kLeft, 0};
  const Step release{ButtonDesk::kInside, 0, kLeft};
  const Step out{ButtonDesk::kOutside, 0, 0};
  const Step back{ButtonDesk::kInside, 0, 0};
  const Case cases[] = {
      {"release: press and release", ClickMode::Release, {press, release}, 1},
      {"release: the press alone", ClickMode::Release, {press}, 0},
      {"release: press, leave, come back, release", ClickMode::Release, {press, out, back, release}, 0},
      {"release: a release without a press", ClickMode::Release, {release}, 0},
      {"press: the press clicks", ClickMode::Press, {press}, 1},
      {"press: the release adds nothing", ClickMode::Press, {press, release}, 1},
      {"hover: the mouse clicks never", ClickMode::Hover, {out, back, press, release}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingButton button;
    button.SetClickMode(c.mode);
    desk_.Hold(button);
    ButtonEventCounter clicks(desk_.window, RoutedEventId::Click);
    for (const Step& step : c.steps) {
      desk_.Tick(step.at, step.press, step.release);
    }
    EXPECT_EQ(button.clicks, c.clicks);
    EXPECT_EQ(clicks.Count(), c.clicks) << "the click bubbles to the window";
    desk_.Tick(ButtonDesk::kOutside, 0, desk_.pointer.held);
  }
}

TEST_F(ButtonBaseTest, IsPressedDrivesThePressedLookAndSkinState) {
  Button button;
  desk_.Hold(button);
  EXPECT_FALSE(button.GetIsPressed());
  desk_.Tick(ButtonDesk::kInside, kLeft);
  EXPECT_TRUE(button.GetIsPressed());
  EXPECT_TRUE(button.IsPressed()) << "the pressed look";
  EXPECT_EQ(button.GetToviSkinStatus(), FrameworkElement::kSkinPressed);
  Utf8String text;
  ASSERT_TRUE(button.GetValueAsString("IsPressed", text));
  EXPECT_STREQ(text.GetBuffer(), "True");

  desk_.Tick(ButtonDesk::kOutside);
  EXPECT_FALSE(button.GetIsPressed()) << "leaving drops it";
  EXPECT_FALSE(button.IsPressed());
  EXPECT_NE(button.GetToviSkinStatus(), FrameworkElement::kSkinPressed);
  desk_.Tick(ButtonDesk::kInside);
  EXPECT_FALSE(button.GetIsPressed()) << "coming back does not press it again";
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);

  desk_.Tick(ButtonDesk::kInside, kLeft);
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);
  EXPECT_FALSE(button.GetIsPressed()) << "the release drops it";
  EXPECT_EQ(button.GetToviSkinStatus(), FrameworkElement::kSkinHover);
}

TEST_F(ButtonBaseTest, IsPressedIsReadOnlyForTextAndLocalWrites) {
  Button button;
  EXPECT_FALSE(button.SetValueFromString("IsPressed", Utf8String("True"), Tovi::Local));
  EXPECT_FALSE(button.GetIsPressed());
}

TEST_F(ButtonBaseTest, ClickModeTextInAnyCapitalisation) {
  struct Case {
    const char* text;
    ClickMode mode;
    const char* written;
  };
  const Case cases[] = {
      {"Hover", ClickMode::Hover, "Hover"},
      {"hOVER", ClickMode::Hover, "Hover"},
      {"Release", ClickMode::Release, "Release"},
      {"RELEASE", ClickMode::Release, "Release"},
      {"Press", ClickMode::Press, "Press"},
      {"pReSs", ClickMode::Press, "Press"},
      {"", ClickMode::Press, "Press"},
      {"Clicked", ClickMode::Press, "Press"},
      {"Hover ", ClickMode::Press, "Press"},
  };
  Button button;
  Utf8String out;
  ASSERT_TRUE(button.GetValueAsString("ClickMode", out));
  EXPECT_STREQ(out.GetBuffer(), "Release") << "the default";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    button.SetClickMode(ClickMode::Release);
    ASSERT_TRUE(button.SetValueFromString("clickmode", Utf8String(c.text), Tovi::Local));
    EXPECT_EQ(button.GetClickMode(), c.mode);
    ASSERT_TRUE(button.GetValueAsString("ClickMode", out));
    EXPECT_STREQ(out.GetBuffer(), c.written);
  }
  button.SetClickMode(static_cast<ClickMode>(7));
  ASSERT_TRUE(button.GetValueAsString("ClickMode", out));
  EXPECT_STREQ(out.GetBuffer(), "Press") << "any other value";
}

TEST_F(ButtonBaseTest, TheOperateCommandClicksInEveryModeAndShowsTheReservedSkin) {
  RoutedCommand operate(Utf8String(std::string(kOperate).c_str()));
  for (const ClickMode mode : {ClickMode::Hover, ClickMode::Press, ClickMode::Release}) {
    SCOPED_TRACE(static_cast<int>(mode));
    CountingButton button;
    button.SetClickMode(mode);
    desk_.Hold(button);
    ButtonEventCounter clicks(desk_.window, RoutedEventId::Click);
    EXPECT_TRUE(Tovi::Input::ExecuteOnElement(kOperate, 0, button)) << "handled";
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(clicks.Count(), 1);
    EXPECT_EQ(button.GetToviSkinStatus(), FrameworkElement::kSkinReserved);
  }
}

TEST_F(ButtonBaseTest, TheOperateCommandOnADisabledButtonKeepsTheDisabledSkin) {
  RoutedCommand operate(Utf8String(std::string(kOperate).c_str()));
  Button button;
  desk_.Hold(button);
  button.SetIsEnabled(false);
  Tovi::Input::ExecuteOnElement(kOperate, 0, button);
  EXPECT_EQ(button.GetToviSkinStatus(), FrameworkElement::kSkinDisabled);
}

// The command goes to its target; without one, to the button itself while
// the keyboard focus is outside the button's window, else to the focus.
TEST_F(ButtonBaseTest, TheCommandTargetRules) {
  RoutedCommand run(Utf8String("ButtonTest.Run"));
  Tovi::Controls::Window other;
  other.SetTemplate(nullptr);
  other.SetLeft(300.0f);
  other.Initialize();
  other.Show(false);
  ProbeElement inside;
  ProbeElement elsewhere;
  ProbeElement named;
  ASSERT_TRUE(named.SetName(Utf8String("named")));
  for (auto [window, element] : {std::pair{&desk_.window, &inside}, std::pair{&other, &elsewhere}}) {
    window->AddLogicalChild(*element);
    window->AddVisualChild(*element);
    window->AddInputChild(element);
    element->SetFocusable(true);
  }
  desk_.window.AddLogicalChild(named);
  desk_.window.AddVisualChild(named);
  desk_.window.AddInputChild(&named);
  Button button;
  desk_.Hold(button);
  ASSERT_TRUE(button.SetValueFromString("Command", Utf8String("ButtonTest.Run"), Tovi::Local));

  std::vector<Tovi::Object*> reached;
  desk_.desktop.AddOwnedHandler(*EventOf(RoutedEventId::Executed),
                                new FunctionDelegate([&reached](Tovi::RoutedEventArgs& args) {
                                  reached.push_back(args.originalSource);
                                }),
                                true);
  struct Case {
    const char* name;
    ProbeElement* focus;
    const char* target;
    Tovi::Object* expected;
  };
  const Case cases[] = {
      {"focus outside the window: the button", &elsewhere, "", &button},
      {"focus inside the window: the focused element", &inside, "", &inside},
      {"a target by name wins", &inside, "named", &named},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.focus->Focus());
    ASSERT_EQ(desk_.window.IsKeyboardFocusWithin(), c.focus == &inside);
    ASSERT_TRUE(button.SetValueFromString("CommandTarget", Utf8String(c.target), Tovi::Local));
    reached.clear();
    Tovi::RoutedEventArgs input;
    ASSERT_TRUE(button.RaiseClick(input));
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], c.expected);
  }
  for (auto [window, element] : {std::pair{&desk_.window, &inside}, std::pair{&other, &elsewhere}}) {
    window->RemoveInputChild(element);
  }
  desk_.window.RemoveInputChild(&named);
}

TEST_F(ButtonBaseTest, AHandledClickStopsBeforeAnEnclosingButton) {
  struct Case {
    const char* name;
    bool innerHandles;
    int outerClicks;
  };
  const Case cases[] = {{"unhandled: the enclosing button clicks too", false, 1},
                        {"handled on the button: it does not", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingButton outer;
    CountingButton inner;
    desk_.Hold(outer);
    outer.AddLogicalChild(inner);
    outer.AddVisualChild(inner);
    outer.AddInputChild(&inner);
    if (c.innerHandles) {
      inner.AddOwnedHandler(*EventOf(RoutedEventId::Click),
                            new FunctionDelegate([](Tovi::RoutedEventArgs& args) { args.handled = 1; }));
    }
    Tovi::RoutedEventArgs input;
    ASSERT_TRUE(inner.RaiseClick(input));
    EXPECT_EQ(inner.clicks, 1);
    EXPECT_EQ(outer.clicks, c.outerClicks);
    EXPECT_EQ(input.IsHandled(), c.innerHandles) << "the click's handled flag reaches the input";
    outer.RemoveInputChild(&inner);
  }
}

TEST_F(ButtonBaseTest, AClickHandlerThatDeletesTheButtonLeavesItAlone) {
  auto* button = new Button();
  desk_.Hold(*button);
  ButtonEventCounter windowClicks(desk_.window, RoutedEventId::Click);
  button->AddOwnedHandler(*EventOf(RoutedEventId::Click),
                          new FunctionDelegate([button](Tovi::RoutedEventArgs&) { delete button; }));
  desk_.Tick(ButtonDesk::kInside, kLeft);
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);
  EXPECT_EQ(desk_.window.GetLogicalChildCount(), 0) << "the button is gone";
  EXPECT_EQ(windowClicks.Count(), 0) << "the route ended with the button";
  desk_.Tick(ButtonDesk::kOutside);
}

TEST_F(ButtonBaseTest, AButtonDestroyedByItsOwnClickRunsNoCommandAndReportsTheClickHandled) {
  RoutedCommand run(Utf8String("ButtonTest.Never"));
  auto* button = new SelfDestroyingButton();
  desk_.Hold(*button);
  ASSERT_TRUE(button->SetValueFromString("Command", Utf8String("ButtonTest.Never"), Tovi::Local));
  ButtonEventCounter executed(desk_.desktop, RoutedEventId::Executed);
  ButtonEventCounter windowClicks(desk_.window, RoutedEventId::Click);
  Tovi::RoutedEventArgs input;
  EXPECT_FALSE(button->RaiseClick(input)) << "the caller learns the button is gone";
  EXPECT_TRUE(input.IsHandled());
  EXPECT_TRUE(input.IsStopped());
  EXPECT_EQ(executed.Count(), 0);
  ASSERT_EQ(windowClicks.Count(), 1);
  EXPECT_TRUE(windowClicks.LastHandled());
}

TEST_F(ButtonBaseTest, ACommandThatDeletesTheButtonEndsTheClick) {
  RoutedCommand run(Utf8String("ButtonTest.Delete"));
  auto* button = new CountingButton();
  desk_.Hold(*button);
  ASSERT_TRUE(button->SetValueFromString("Command", Utf8String("ButtonTest.Delete"), Tovi::Local));
  ProbeElement elsewhere;
  desk_.desktop.AddOwnedHandler(*EventOf(RoutedEventId::Executed),
                                new FunctionDelegate([&button](Tovi::RoutedEventArgs& args) {
                                  delete button;
                                  button = nullptr;
                                  args.handled = 1;
                                }));
  ButtonEventCounter windowClicks(desk_.window, RoutedEventId::Click);
  desk_.Tick(ButtonDesk::kInside, kLeft);
  desk_.Tick(ButtonDesk::kInside, 0, kLeft);
  EXPECT_EQ(button, nullptr);
  ASSERT_EQ(windowClicks.Count(), 1);
  EXPECT_TRUE(windowClicks.LastHandled());
  desk_.Tick(ButtonDesk::kOutside);
}

TEST_F(ButtonBaseTest, AnOperateCommandWhoseClickDeletesTheButton) {
  RoutedCommand operate(Utf8String(std::string(kOperate).c_str()));
  auto* button = new Button();
  desk_.Hold(*button);
  button->AddOwnedHandler(*EventOf(RoutedEventId::Click),
                          new FunctionDelegate([button](Tovi::RoutedEventArgs&) { delete button; }));
  EXPECT_TRUE(Tovi::Input::ExecuteOnElement(kOperate, 0, *button)) << "the command counts as handled";
  EXPECT_EQ(desk_.window.GetLogicalChildCount(), 0);
}

// An enclosing button's part of the click destroys it and, with it, the
// button the click started at: both dispatches end untouched.
TEST_F(ButtonBaseTest, NestedButtonsDestroyedByTheEnclosingOnesClick) {
  auto* outer = new SelfDestroyingButton();
  desk_.Hold(*outer);
  auto* inner = new CountingButton();
  outer->SetContentOwned(inner);
  ASSERT_EQ(inner->GetLogicalParent(), outer->FindContentPresenter());
  Tovi::InputElement* presenter = outer->FindContentPresenter();
  outer->AddInputChild(presenter);
  presenter->AddInputChild(inner);
  ButtonEventCounter windowClicks(desk_.window, RoutedEventId::Click);
  Tovi::RoutedEventArgs input;
  EXPECT_FALSE(inner->RaiseClick(input)) << "the inner button went with the outer one";
  EXPECT_TRUE(input.IsStopped());
  EXPECT_EQ(desk_.window.GetLogicalChildCount(), 0);
  EXPECT_EQ(windowClicks.Count(), 1);
  EXPECT_TRUE(windowClicks.LastHandled());
}

// A click raised on a button from inside its own click: the inner dispatch
// destroys it, and the outer one learns of it through its guard.
TEST_F(ButtonBaseTest, AClickInsideAClickOfTheSameButton) {
  auto* button = new CountingButton();
  desk_.Hold(*button);
  bool innerAlive = true;
  button->AddOwnedHandler(*EventOf(RoutedEventId::Click),
                          new FunctionDelegate([button, &innerAlive](Tovi::RoutedEventArgs&) {
                            // The delegate dies with the button: nothing of
                            // it is read after the nested click.
                            CountingButton* const self = button;
                            bool* const alive = &innerAlive;
                            if (self->clicks == 1) {
                              Tovi::RoutedEventArgs nested;
                              *alive = self->RaiseClick(nested);
                            } else {
                              delete self;
                            }
                          }));
  Tovi::RoutedEventArgs input;
  EXPECT_FALSE(button->RaiseClick(input));
  EXPECT_FALSE(innerAlive);
  EXPECT_EQ(desk_.window.GetLogicalChildCount(), 0);
}

}  // namespace
