// The framework element's built-in commands (focus, focus moves, property
// writes and reads by text, with the writes a command may not make) and
// its default input behaviour: button events handled where they start,
// focusing on click, the skin state following the mouse.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "FrameworkElementTestSupport.h"
#include "ToviTestElements.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Test::FakeCommand;
using Tovi::Test::Nest;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

// An element that records whether the button events it sees arrive
// handled.
class ButtonProbe : public ProbeElement {
 public:
  void OnMouseLeftButtonUp(Tovi::RoutedEventArgs& args) override {
    handledOnArrival.push_back(args.IsHandled());
    ProbeElement::OnMouseLeftButtonUp(args);
  }
  std::vector<bool> handledOnArrival;
};

class ElementInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    // A window on the desktop holding a button, in the input, logical and
    // visual trees: only an element whose logical parents reach the
    // desktop is visible and may take the focus.
    Tovi::InputElement::SetThreadDesktop(&root_);
    root_.AddInputChild(&window_);
    window_.AddInputChild(&button_);
    Nest(root_, window_);
    Nest(window_, button_);
    for (ProbeElement* element :
         {static_cast<ProbeElement*>(&window_), static_cast<ProbeElement*>(&button_)}) {
      element->SetFocusable(true);
    }
  }
  void TearDown() override {
    Tovi::InputElement::SetThreadDesktop(nullptr);
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  // Runs a command's executed event on `element` as its route would.
  static bool Execute(Tovi::FrameworkElement& element, FakeCommand& command, Tovi::Object* source = nullptr) {
    Tovi::ElementExecutedEventArgs args(Tovi::RoutedEvents::Get(RoutedEventId::Executed));
    args.command = &command;
    args.source = source != nullptr ? source : static_cast<Tovi::Object*>(&element);
    args.originalSource = args.source;
    element.InvokeEvent(args);
    return args.IsHandled();
  }

  Tovi::StartupList events_;
  Tovi::Test::ProbeDesktop root_;
  ButtonProbe window_;
  ButtonProbe button_;
};

TEST_F(ElementInputTest, AButtonEventNobodyTookArrivesHandledAtTheAncestors) {
  Tovi::MouseButtonEventArgs args(Tovi::RoutedEvents::Get(RoutedEventId::MouseLeftButtonUp));
  Tovi::InputElement::RaiseEvent(args, &button_);
  EXPECT_EQ(button_.handledOnArrival, std::vector<bool>{false});
  EXPECT_EQ(window_.handledOnArrival, std::vector<bool>{true});
  EXPECT_TRUE(args.IsHandled());
}

TEST_F(ElementInputTest, ClickingAFocusableElementFocusesIt) {
  struct Case {
    const char* name;
    RoutedEventId event;
    bool focusable;
    bool focused;
  };
  const Case cases[] = {
      {"left button", RoutedEventId::PreviewMouseLeftButtonDown, true, true},
      {"right button", RoutedEventId::PreviewMouseRightButtonDown, true, true},
      {"not focusable", RoutedEventId::PreviewMouseLeftButtonDown, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(window_.Focus());
    button_.SetFocusable(c.focusable);
    Tovi::MouseButtonEventArgs args(Tovi::RoutedEvents::Get(c.event));
    Tovi::InputElement::RaiseEvent(args, &button_);
    EXPECT_EQ(button_.IsFocused(), c.focused);
  }
}

TEST_F(ElementInputTest, TheSkinStateFollowsTheMouseAtTheElementItEnters) {
  button_.mouseOver = true;
  Tovi::MouseEventArgs enter(Tovi::RoutedEvents::Get(RoutedEventId::MouseEnter));
  enter.originalSource = &button_;
  button_.InvokeEvent(enter);
  EXPECT_EQ(button_.GetToviSkinStatus(), Tovi::FrameworkElement::kSkinHover);
  // An event that started elsewhere leaves the state alone.
  Tovi::MouseEventArgs passing(Tovi::RoutedEvents::Get(RoutedEventId::MouseLeave));
  passing.originalSource = &window_;
  button_.InvokeEvent(passing);
  EXPECT_EQ(button_.GetToviSkinStatus(), Tovi::FrameworkElement::kSkinHover);
  button_.mouseOver = false;
  Tovi::MouseEventArgs leave(Tovi::RoutedEvents::Get(RoutedEventId::MouseLeave));
  leave.originalSource = &button_;
  button_.InvokeEvent(leave);
  EXPECT_EQ(button_.GetToviSkinStatus(), Tovi::FrameworkElement::kSkinNormal);
}

TEST_F(ElementInputTest, SetPropertyWritesTheNamedPropertyFromText) {
  struct Case {
    const char* parameter;
    float width;
  };
  const Case cases[] = {{"Width,120", 120}, {"Width}75", 75}, {"Width;33", 33}, {"Width", Tovi::kAutoLength}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    ProbeElement element;
    FakeCommand command("ApplicationCommands.SetProperty", c.parameter);
    EXPECT_TRUE(Execute(element, command));
    EXPECT_EQ(element.GetWidth(), c.width);
  }
}

TEST_F(ElementInputTest, SetPropertyRefusesWhatACommandMayNotWrite) {
  ProbeElement cursor;
  ProbeElement element;
  ASSERT_TRUE(element.SetCursor(&cursor));
  Utf8String registered;
  Tovi::FormatObjectReference(&cursor, registered);
  ProbeElement other;
  Utf8String unregistered;
  Tovi::FormatObjectReference(&other, unregistered);

  struct Case {
    std::string name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"ActualWidth", "40", false},
      {"Parent", "", false},
      {"NoSuchProperty", "1", false},
      {"UIElement.Execute", "Close", false},
      {"Cursor", unregistered.GetBuffer(), false},
      {"Cursor", "0xdeadbeef", false},
      {"Cursor", registered.GetBuffer(), true},
      {"MinWidth", "12", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.text);
    EXPECT_EQ(element.SetPropertyFromCommand(c.name, Utf8String(c.text)), c.accepted);
  }
  EXPECT_EQ(element.GetCursor(), &cursor) << "a refused reference leaves the cursor alone";
  EXPECT_EQ(element.GetActualWidth(), 0.0f);
  EXPECT_EQ(element.GetLastCommandRequest().GetByteLength(), 0)
      << "no command ran through the attached value";

  // Through the command: the refusal is silent, the command still handled.
  FakeCommand command("ApplicationCommands.SetProperty", std::string("Cursor,") + unregistered.GetBuffer());
  EXPECT_TRUE(Execute(element, command));
  EXPECT_EQ(element.GetCursor(), &cursor);
}

TEST_F(ElementInputTest, GetPropertyWritesTheValueIntoTheParameter) {
  ASSERT_TRUE(window_.SetName(Utf8String("main")));
  ASSERT_TRUE(window_.SetWidth(250));
  struct Case {
    const char* parameter;
    std::string after;
  };
  const Case cases[] = {
      {"main,Width", "250.000000"},
      {"main}HorizontalAlignment", "Stretch"},
      {"nobody,Width", "nobody,Width"},
      {"main,NoSuchProperty", "main,NoSuchProperty"},
      {"main", "main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    FakeCommand command("ApplicationCommands.GetProperty", c.parameter);
    EXPECT_TRUE(Execute(button_, command));
    EXPECT_EQ(command.Parameter(), c.after);
  }
}

TEST_F(ElementInputTest, FocusCommandsFocusTheSourceOrReportAFailedMove) {
  FakeCommand focus("ApplicationCommands.Focus", "");
  EXPECT_FALSE(Execute(button_, focus, &window_)) << "another element's command";
  EXPECT_FALSE(button_.IsFocused());
  EXPECT_TRUE(Execute(button_, focus));
  EXPECT_TRUE(button_.IsFocused());

  FakeCommand move("ApplicationCommands.MoveFocus", "");
  move.request = 3;
  EXPECT_TRUE(Execute(button_, move));
  ASSERT_EQ(move.followUps.size(), 1u) << "no element to move to";
  EXPECT_EQ(move.followUps[0].first, "ApplicationCommands.NotMovedFocus");
  EXPECT_EQ(move.followUps[0].second, 3);

  FakeCommand other("ApplicationCommands.Close", "");
  EXPECT_FALSE(Execute(button_, other));
}

// Destroys the element it is held by when it runs.
class DestroyingHandler final : public Tovi::Delegate {
 public:
  explicit DestroyingHandler(std::unique_ptr<ProbeElement>& element) : element_(element) {}
  void Invoke(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) override { element_.reset(); }

 private:
  std::unique_ptr<ProbeElement>& element_;
};

TEST_F(ElementInputTest, AnExecutedHandlerThatDestroysTheElementLeavesItsCommandsUndone) {
  // Each of these commands uses the element after its handlers ran.
  for (const char* name : {"ApplicationCommands.Focus", "ApplicationCommands.MoveFocus"}) {
    SCOPED_TRACE(name);
    auto doomed = std::make_unique<ProbeElement>();
    doomed->AddOwnedHandler(*Tovi::RoutedEvents::Get(RoutedEventId::Executed), new DestroyingHandler(doomed));
    FakeCommand command(name, "");
    Tovi::ElementExecutedEventArgs args(Tovi::RoutedEvents::Get(RoutedEventId::Executed));
    args.command = &command;
    args.source = doomed.get();
    args.originalSource = args.source;
    doomed->InvokeEvent(args);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_TRUE(args.IsStopped());
    EXPECT_FALSE(args.IsHandled());
    EXPECT_TRUE(command.followUps.empty());
  }
}

TEST_F(ElementInputTest, GainingTheFocusInsideAScopeIsRemembered) {
  Tovi::FocusManager::SetIsFocusScope(&window_, true);
  ASSERT_TRUE(button_.Focus());
  EXPECT_EQ(Tovi::FocusManager::GetFocusedElement(&window_), &button_);
  Tovi::FocusManager::SetIsFocusScope(&window_, false);
}

TEST_F(ElementInputTest, AFocusedElementThatMayNoLongerHoldTheFocusGivesItUp) {
  ASSERT_TRUE(button_.Focus());
  button_.OnFocusabilityChanged();
  EXPECT_TRUE(button_.IsFocused()) << "still focusable";
  button_.SetFocusable(false);
  button_.OnFocusabilityChanged();
  EXPECT_FALSE(button_.IsFocused());

  // Hiding the element tells it too.
  button_.SetFocusable(true);
  ASSERT_TRUE(button_.Focus());
  button_.SetFocusable(false);
  button_.UpdateLayout(false);
  EXPECT_FALSE(button_.IsFocused());
}

TEST_F(ElementInputTest, DisablingUpdatesTheSkinStateAndAFocusWithinChangeDropsAPendingFocus) {
  button_.SetPressed(true);
  ASSERT_EQ(button_.GetToviSkinStatus(), Tovi::FrameworkElement::kSkinPressed);
  // The element's own IsEnabled change reaches the skin state.
  ASSERT_TRUE(button_.SetIsEnabled(false));
  EXPECT_EQ(button_.GetToviSkinStatus(), Tovi::FrameworkElement::kSkinDisabled);

  window_.SetPendingFocus(&button_);
  window_.OnIsKeyboardFocusWithinChanged(true);
  EXPECT_EQ(window_.GetPendingFocus(), nullptr);
}

// A host that records the input-method states it is told.
class InputMethodHost final : public Tovi::Test::RecordingHost {
 public:
  void SetInputMethodState(const std::uint8_t* state) override { states.push_back(*state); }
  std::vector<int> states;
};

TEST_F(ElementInputTest, TheNewFocusTellsTheHostItsInputMethodState) {
  InputMethodHost host;
  ProbeElement field;
  window_.AddInputChild(&field);
  Nest(window_, field);
  field.SetFocusable(true);
  ASSERT_TRUE(button_.Focus());
  ASSERT_TRUE(Tovi::InstallThreadContext().SetAttachedValueFromString(
      field, "InputMethod.IsInputMethodEnabled", Utf8String("True"), Tovi::Local));
  ASSERT_TRUE(field.Focus());
  ASSERT_TRUE(Tovi::InstallThreadContext().SetAttachedValueFromString(
      field, "InputMethod.ToviInputMethodStatus", Utf8String("3"), Tovi::Local));
  ASSERT_TRUE(button_.Focus());
  ASSERT_TRUE(field.Focus());
  // Without settings the flag is clear; the status wins over the switch.
  const std::vector<int> expected = {0, 1, 0, 3};
  EXPECT_EQ(host.states, expected);
  window_.RemoveInputChild(&field);
}

}  // namespace
