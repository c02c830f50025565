#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "ToviTestElements.h"

namespace Tovi::input_element_routing_test {

using Tovi::Delegate;
using Tovi::InputElement;
using Tovi::KeyboardFocusChangedEventArgs;
using Tovi::MouseButtonEventArgs;
using Tovi::Object;
using Tovi::Point;
using Tovi::RoutedEventArgs;
using Tovi::RoutedEventId;
using Tovi::RoutedEvents;
using Log = std::vector<std::string>;

const Tovi::RoutedEvent& EventOf(RoutedEventId id) {
  return *RoutedEvents::Get(id);
}

// A handler over a function, for instance handlers.
class FnHandler final : public Delegate {
 public:
  explicit FnHandler(std::function<void(Object*, RoutedEventArgs&)> fn) : fn_(std::move(fn)) {}
  void Invoke(Object* sender, RoutedEventArgs& args) override { fn_(sender, args); }

 private:
  std::function<void(Object*, RoutedEventArgs&)> fn_;
};

// An input element that is its own owner and writes every class handler it
// runs as "name:Event@origin" (origin = the element the event started at).
class Node : public Object, public InputElement {
 public:
  Node(std::string name, Log& log) : InputElement(this), name_(std::move(name)), log_(log) {}

  const std::string& Name() const { return name_; }

  bool IsHitTestVisible() const override { return hitTestVisible; }
  InputElement* InputHitTest(const Point& /*point*/) override { return hitResult; }
  // Takes its own focus when focusable, as a focus-navigating element does.
  InputElement* PredictFocus(int request) override {
    if (request != kFocusRequestSelf) {
      return nullptr;
    }
    if (passesFocusTo != nullptr) {
      return passesFocusTo;
    }
    return takesOwnFocus && IsFocusable() ? this : nullptr;
  }

  // An instance handler that logs "name:tag" and runs `extra`.
  FnHandler* Listen(RoutedEventId id, std::string tag, bool handledEventsToo = false,
                    std::function<void(RoutedEventArgs&)> extra = {}) {
    auto* handler = new FnHandler([this, tag, extra](Object*, RoutedEventArgs& args) {
      log_.push_back(name_ + ":" + tag);
      if (extra) {
        extra(args);
      }
    });
    AddOwnedHandler(EventOf(id), handler, handledEventsToo);
    return handler;
  }

#define LOGGING_CLASS_HANDLER(event)                       \
  void On##event(RoutedEventArgs& args) override {         \
    log_.push_back(name_ + ":" #event "@" + Origin(args)); \
    InputElement::On##event(args);                         \
  }
  TOVI_INPUT_CLASS_HANDLERS(LOGGING_CLASS_HANDLER)
#undef LOGGING_CLASS_HANDLER

  bool hitTestVisible = true;
  bool takesOwnFocus = false;
  InputElement* passesFocusTo = nullptr;
  InputElement* hitResult = nullptr;

 private:
  static std::string Origin(const RoutedEventArgs& args) {
    const auto* origin = dynamic_cast<const Node*>(args.originalSource);
    return origin != nullptr ? origin->Name() : "?";
  }

  std::string name_;
  Log& log_;
};

// The routed events registered for each test, and a desktop root with one
// window, a panel and a button:  root > window > panel > button.
class InputRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    InputElement::SetThreadDesktop(&root_);
    root_.AddInputChild(&window_);
    window_.AddInputChild(&panel_);
    panel_.AddInputChild(&button_);
  }
  void TearDown() override {
    InputElement::SetThreadDesktop(nullptr);
    ASSERT_NE(Tovi::InputState::Find(), nullptr);
    EXPECT_TRUE(Tovi::InputState::Find()->liveRoutes.empty());
    EXPECT_TRUE(Tovi::InputState::Find()->liveFocusRoutes.empty());
  }

  Log Take() { return std::exchange(log_, {}); }

  Tovi::StartupList events_;
  Log log_;
  // Declared in tree order, destroyed leaves first.
  Node root_{"root", log_};
  Node window_{"window", log_};
  Node panel_{"panel", log_};
  Node button_{"button", log_};
};

TEST_F(InputRouting, RouteOrderByStrategy) {
  struct Case {
    const char* name;
    RoutedEventId event;
    Log expected;
  };
  const Case cases[] = {
      {"bubbling visits the raising element first and the root last",
       RoutedEventId::KeyDown,
       {"button:KeyDown@button", "panel:KeyDown@button", "window:KeyDown@button", "root:KeyDown@button"}},
      {"tunnelling visits the root first",
       RoutedEventId::PreviewKeyDown,
       {"root:PreviewKeyDown@button", "window:PreviewKeyDown@button", "panel:PreviewKeyDown@button",
        "button:PreviewKeyDown@button"}},
      {"the tunnelling MouseRepeat row tunnels",
       RoutedEventId::MouseRepeat,
       {"root:MouseRepeat@button", "window:MouseRepeat@button", "panel:MouseRepeat@button",
        "button:MouseRepeat@button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutedEventArgs args(&EventOf(c.event));
    InputElement::RaiseEvent(args, &button_);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(args.originalSource, static_cast<Object*>(&button_));
    EXPECT_EQ(args.source, static_cast<Object*>(&button_));
  }
}

TEST_F(InputRouting, DirectEventReachesOnlyTheRaisingElement) {
  for (Node* node : {&root_, &window_, &panel_, &button_}) {
    node->Listen(RoutedEventId::IsKeyboardFocusWithinChanged, "direct");
  }
  RoutedEventArgs args(&EventOf(RoutedEventId::IsKeyboardFocusWithinChanged));
  InputElement::RaiseEvent(args, &panel_);
  EXPECT_EQ(Take(), Log{"panel:direct"});
}

TEST_F(InputRouting, ClassHandlerRunsBeforeInstanceHandlers) {
  button_.Listen(RoutedEventId::KeyDown, "first");
  button_.Listen(RoutedEventId::KeyDown, "second");
  button_.Listen(RoutedEventId::KeyUp, "other event");
  RoutedEventArgs args(&EventOf(RoutedEventId::KeyDown));
  InputElement::RaiseEventCore(args, &button_, true, false);
  EXPECT_EQ(Take(), (Log{"button:KeyDown@button", "button:first", "button:second", "panel:KeyDown@button",
                         "window:KeyDown@button"}));
}

TEST_F(InputRouting, HandledSkipsOrdinaryHandlersButNotTheRoute) {
  auto markHandled = [](RoutedEventArgs& args) { args.handled = 1; };
  button_.Listen(RoutedEventId::KeyDown, "marks", false, markHandled);
  button_.Listen(RoutedEventId::KeyDown, "ordinary after the mark");
  button_.Listen(RoutedEventId::KeyDown, "handled too, same element", true);
  panel_.Listen(RoutedEventId::KeyDown, "ordinary");
  panel_.Listen(RoutedEventId::KeyDown, "handled too", true);
  RoutedEventArgs args(&EventOf(RoutedEventId::KeyDown));
  InputElement::RaiseEvent(args, &button_);
  // The mark ends the button's own dispatch (also for its handler that takes
  // handled events); the route goes on, where only such handlers are called.
  EXPECT_EQ(Take(), (Log{"button:KeyDown@button", "button:marks", "panel:KeyDown@button", "panel:handled too",
                         "window:KeyDown@button", "root:KeyDown@button"}));
  EXPECT_TRUE(args.IsHandled());
  EXPECT_FALSE(args.IsStopped());
}

TEST_F(InputRouting, StopEndsTheWalkAfterThatElement) {
  struct Case {
    const char* name;
    RoutedEventId event;
    Log expected;
  };
  const Case cases[] = {
      {"bubbling stops before the window",
       RoutedEventId::KeyDown,
       {"button:KeyDown@button", "panel:KeyDown@button", "panel:stops"}},
      {"tunnelling stops before the button",
       RoutedEventId::PreviewKeyDown,
       {"root:PreviewKeyDown@button", "window:PreviewKeyDown@button", "panel:PreviewKeyDown@button",
        "panel:stops"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FnHandler* stopper =
        panel_.Listen(c.event, "stops", false, [](RoutedEventArgs& args) { args.stop = true; });
    RoutedEventArgs args(&EventOf(c.event));
    InputElement::RaiseEvent(args, &button_);
    EXPECT_EQ(Take(), c.expected);
    panel_.RemoveHandler(stopper);
  }
}

TEST_F(InputRouting, MouseButtonEventFollowsTheGeneralOneOnEachElement) {
  struct Case {
    const char* name;
    RoutedEventId event;
    std::int32_t button;
    Log expected;
  };
  const Case cases[] = {
      {"left button down",
       RoutedEventId::MouseDown,
       MouseButtonEventArgs::kLeftButton,
       {"button:MouseDown@button", "button:MouseLeftButtonDown@button", "panel:MouseDown@button",
        "panel:MouseLeftButtonDown@button"}},
      {"right button up",
       RoutedEventId::MouseUp,
       MouseButtonEventArgs::kRightButton,
       {"button:MouseUp@button", "button:MouseRightButtonUp@button", "panel:MouseUp@button",
        "panel:MouseRightButtonUp@button"}},
      {"preview left up tunnels",
       RoutedEventId::PreviewMouseUp,
       MouseButtonEventArgs::kLeftButton,
       {"panel:PreviewMouseUp@button", "panel:PreviewMouseLeftButtonUp@button",
        "button:PreviewMouseUp@button", "button:PreviewMouseLeftButtonUp@button"}},
      {"middle button raises no button event",
       RoutedEventId::MouseDown,
       MouseButtonEventArgs::kMiddleButton,
       {"button:MouseDown@button", "panel:MouseDown@button"}},
  };
  // Only the panel and the button take part: the panel is the route's top.
  button_.SetRoutedInputEventInactive(true);
  panel_.SetRoutedInputEventInactive(true);
  window_.SetRoutedInputEventInactive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseButtonEventArgs args(&EventOf(c.event));
    args.changedButton = c.button;
    InputElement::RaiseEventCore(args, &button_, false, false);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(args.routedEvent, &EventOf(c.event));
  }
}

// The mouse moves over two siblings below the panel, a third one that takes
// no part in hit testing, and an element outside the desktop.
class MouseRouting : public InputRouting {
 protected:
  void SetUp() override {
    InputRouting::SetUp();
    panel_.AddInputChild(&left_);
    panel_.AddInputChild(&right_);
    panel_.AddInputChild(&hidden_);
    hidden_.hitTestVisible = false;
  }

  // The log of a move to `target`, enter and leave entries only where they
  // were raised, the move itself only at the target.
  Log MoveTo(InputElement* target, InputElement** result = nullptr) {
    RoutedEventArgs args(&EventOf(RoutedEventId::MouseMove));
    InputElement* answered = InputElement::RaiseMouseEvent(args, Point{}, target);
    if (result != nullptr) {
      *result = answered;
    }
    Log kept;
    for (const std::string& entry : Take()) {
      const std::string name = entry.substr(0, entry.find(':'));
      const std::string origin = entry.substr(entry.find('@') + 1);
      if (entry.find("MouseMove") != std::string::npos ? name == origin && name != "root" : name == origin) {
        kept.push_back(entry.substr(0, entry.find('@')));
      }
    }
    return kept;
  }

  Node left_{"left", log_};
  Node right_{"right", log_};
  Node hidden_{"hidden", log_};
  Node outside_{"outside", log_};
};

TEST_F(MouseRouting, EnterAndLeave) {
  struct Step {
    const char* name;
    InputElement* target;
    Log expected;
  };
  const Step steps[] = {
      {"the first event has no previous element: no enter", &left_, {"left:MouseMove"}},
      {"staying raises only the move", &left_, {"left:MouseMove"}},
      {"to the sibling: leave the old child only, move, enter the new one",
       &right_,
       {"left:PreviewMouseLeave", "left:MouseLeave", "right:MouseMove", "right:PreviewMouseEnter",
        "right:MouseEnter"}},
      {"to an element out of hit testing: it gets no enter",
       &hidden_,
       {"right:PreviewMouseLeave", "right:MouseLeave", "hidden:MouseMove"}},
      {"to an element sharing no ancestor: neither leave nor enter", &outside_, {"outside:MouseMove"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    InputElement* answered = nullptr;
    Log log = MoveTo(step.target, &answered);
    EXPECT_EQ(answered, step.target);
    EXPECT_EQ(InputElement::GetMouseOverElement(), step.target);
    EXPECT_EQ(log, step.expected);
  }
}

TEST_F(MouseRouting, StopInTheMoveRaisesNoEnter) {
  MoveTo(&left_);
  right_.Listen(RoutedEventId::MouseMove, "stops", false, [](RoutedEventArgs& args) { args.stop = true; });
  InputElement* answered = &root_;
  const Log log = MoveTo(&right_, &answered);
  EXPECT_EQ(answered, nullptr);
  EXPECT_EQ(log, (Log{"left:PreviewMouseLeave", "left:MouseLeave", "right:MouseMove"}));
}

TEST_F(MouseRouting, CaptureAndHitTestChooseTheTarget) {
  root_.hitResult = &right_;
  EXPECT_EQ(MoveTo(nullptr), (Log{"right:MouseMove"}));
  left_.CaptureMouse();
  EXPECT_TRUE(left_.IsMouseCaptured());
  EXPECT_TRUE(InputElement::IsMouseCaptureWithin(&panel_));
  EXPECT_EQ(MoveTo(&right_).back(), "left:MouseEnter");
  EXPECT_TRUE(left_.IsMouseDirectlyOver());
  EXPECT_TRUE(panel_.IsMouseOver());
  EXPECT_FALSE(right_.IsMouseOver());
  // Taking the captured element out of the tree ends the capture.
  panel_.RemoveInputChild(&left_);
  EXPECT_EQ(InputElement::GetCapturedElement(), nullptr);
  EXPECT_EQ(InputElement::GetMouseOverElement(), &root_);
  EXPECT_FALSE(root_.IsMouseOver());
}

TEST_F(MouseRouting, DestroyingTheElementUnderTheMouseInItsHandlerEndsTheRoute) {
  auto doomed = std::make_unique<Node>("doomed", log_);
  panel_.AddInputChild(doomed.get());
  doomed->Listen(RoutedEventId::MouseMove, "destroys itself", false,
                 [&doomed](RoutedEventArgs&) { doomed.reset(); });
  RoutedEventArgs args(&EventOf(RoutedEventId::MouseMove));
  EXPECT_EQ(InputElement::RaiseMouseEvent(args, Point{}, doomed.get()), nullptr);
  EXPECT_EQ(Take(), (Log{"doomed:MouseMove@doomed", "doomed:destroys itself"}));
  EXPECT_EQ(panel_.GetInputChildCount(), 4u);  // the button and the three below
  EXPECT_EQ(InputElement::GetMouseOverElement(), &root_);
}

TEST_F(MouseRouting, AnElementDestroyedInItsPreviewLeaveOrEnterGetsNoSecondEvent) {
  struct Case {
    const char* name;
    RoutedEventId destroyingEvent;
    bool doomedIsOld;  // the element left (else the one entered)
    Log expected;      // the doomed element's entries
  };
  const Case cases[] = {
      {"left",
       RoutedEventId::PreviewMouseLeave,
       true,
       {"doomed:PreviewMouseLeave@doomed", "doomed:destroys itself"}},
      {"entered",
       RoutedEventId::PreviewMouseEnter,
       false,
       {"doomed:MouseMove@doomed", "doomed:PreviewMouseEnter@doomed", "doomed:destroys itself"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doomed = std::make_unique<Node>("doomed", log_);
    panel_.AddInputChild(doomed.get());
    doomed->Listen(c.destroyingEvent, "destroys itself", false,
                   [&doomed](RoutedEventArgs&) { doomed.reset(); });
    MoveTo(c.doomedIsOld ? doomed.get() : &left_);
    Take();
    InputElement* const target = c.doomedIsOld ? &right_ : doomed.get();
    RoutedEventArgs args(&EventOf(RoutedEventId::MouseMove));
    InputElement::RaiseMouseEvent(args, Point{}, target);
    Log kept;
    bool targetMoved = false;
    for (const std::string& entry : Take()) {
      if (entry.starts_with("doomed:")) {
        kept.push_back(entry);
      }
      targetMoved =
          targetMoved || entry == (c.doomedIsOld ? "right:MouseMove@right" : "doomed:MouseMove@doomed");
    }
    EXPECT_EQ(kept, c.expected);
    EXPECT_TRUE(targetMoved);
    EXPECT_EQ(doomed, nullptr);
    MoveTo(&root_);
    Take();
  }
}

TEST_F(MouseRouting, LeaveHandlersThatDestroyTheTargetOrRaiseAgainKeepTheRestOfTheMove) {
  // The doomed element, a child of the panel, is the move's target; the
  // left one is left first and its handlers act on the rest of the move.
  struct Case {
    const char* name;
    bool destroysTarget;  // else raises a bubbling event at the button
    Log expected;
  };
  const Case cases[] = {
      {"the target destroyed before its move gets nothing",
       true,
       {"root:PreviewMouseLeave@left", "window:PreviewMouseLeave@left", "panel:PreviewMouseLeave@left",
        "left:PreviewMouseLeave@left", "left:acts", "left:MouseLeave@left", "panel:MouseLeave@left",
        "window:MouseLeave@left", "root:MouseLeave@left"}},
      {"an inner raise leaves the move's own routes intact",
       false,
       {"root:PreviewMouseLeave@left",
        "window:PreviewMouseLeave@left",
        "panel:PreviewMouseLeave@left",
        "left:PreviewMouseLeave@left",
        "left:acts",
        "button:KeyUp@button",
        "panel:KeyUp@button",
        "window:KeyUp@button",
        "root:KeyUp@button",
        "left:MouseLeave@left",
        "panel:MouseLeave@left",
        "window:MouseLeave@left",
        "root:MouseLeave@left",
        "panel:MouseMove@doomed",
        "window:MouseMove@doomed",
        "root:MouseMove@doomed",
        "root:PreviewMouseEnter@doomed",
        "window:PreviewMouseEnter@doomed",
        "panel:PreviewMouseEnter@doomed",
        "doomed:PreviewMouseEnter@doomed",
        "doomed:MouseEnter@doomed",
        "panel:MouseEnter@doomed",
        "window:MouseEnter@doomed",
        "root:MouseEnter@doomed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doomed = std::make_unique<Node>("doomed", log_);
    panel_.AddInputChild(doomed.get());
    MoveTo(&left_);
    FnHandler* acts = left_.Listen(RoutedEventId::PreviewMouseLeave, "acts", false, [&](RoutedEventArgs&) {
      if (c.destroysTarget) {
        doomed.reset();
      } else {
        RoutedEventArgs inner(&EventOf(RoutedEventId::KeyUp));
        InputElement::RaiseEvent(inner, &button_);
      }
    });
    RoutedEventArgs args(&EventOf(RoutedEventId::MouseMove));
    InputElement* const answered = InputElement::RaiseMouseEvent(args, Point{}, doomed.get());
    Log log = Take();
    // The target's own move entry names it as its origin; keep the rest.
    std::erase(log, std::string("doomed:MouseMove@doomed"));
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(answered, doomed.get());
    EXPECT_EQ(args.routedEvent, &EventOf(RoutedEventId::MouseMove));
    left_.RemoveHandler(acts);
    MoveTo(&root_);
    Take();
  }
}

TEST_F(InputRouting, ElementDestroyedAheadOnTheRouteIsSkipped) {
  auto later = std::make_unique<Node>("later", log_);
  button_.AddInputChild(later.get());
  panel_.Listen(RoutedEventId::PreviewKeyDown, "destroys the leaf", false,
                [&later](RoutedEventArgs&) { later.reset(); });
  RoutedEventArgs args(&EventOf(RoutedEventId::PreviewKeyDown));
  args.originalSource = &panel_;  // the log names it; the leaf goes
  InputElement::RaiseEvent(args, later.get());
  EXPECT_EQ(Take(),
            (Log{"root:PreviewKeyDown@panel", "window:PreviewKeyDown@panel", "panel:PreviewKeyDown@panel",
                 "panel:destroys the leaf", "button:PreviewKeyDown@panel"}));
}

TEST_F(InputRouting, ARaiseInsideAHandlerLeavesTheOuterRouteIntact) {
  // The outer route runs root > window > panel > button > later; the panel
  // raises a bubbling event at the button meanwhile, whose window handler
  // destroys `later`.
  auto later = std::make_unique<Node>("later", log_);
  button_.AddInputChild(later.get());
  panel_.Listen(RoutedEventId::PreviewKeyDown, "raises", false, [this](RoutedEventArgs&) {
    RoutedEventArgs inner(&EventOf(RoutedEventId::KeyUp));
    InputElement::RaiseEvent(inner, &button_);
  });
  window_.Listen(RoutedEventId::KeyUp, "destroys later", false,
                 [&later](RoutedEventArgs&) { later.reset(); });
  RoutedEventArgs outer(&EventOf(RoutedEventId::PreviewKeyDown));
  outer.originalSource = &panel_;  // the log names it; the leaf goes
  InputElement::RaiseEvent(outer, later.get());
  EXPECT_EQ(Take(),
            (Log{"root:PreviewKeyDown@panel", "window:PreviewKeyDown@panel", "panel:PreviewKeyDown@panel",
                 "panel:raises", "button:KeyUp@button", "panel:KeyUp@button", "window:KeyUp@button",
                 "window:destroys later", "root:KeyUp@button", "button:PreviewKeyDown@panel"}));
  EXPECT_EQ(later, nullptr);
}

TEST_F(InputRouting, InputChildren) {
  struct Case {
    const char* name;
    Node* parent;
    Node* child;
    Node* expectedParent;
  };
  // Each case starts from the fixture's chain.
  const Case cases[] = {
      {"an ancestor is refused as a child: no loop", &button_, &window_, &root_},
      {"an element is refused as its own child", &panel_, &panel_, &window_},
      {"a child moves from its old parent", &window_, &button_, &window_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.parent->AddInputChild(c.child);
    EXPECT_EQ(c.child->GetInputParent(), c.expectedParent);
  }
  EXPECT_EQ(panel_.GetInputChildCount(), 0u);
  EXPECT_EQ(window_.GetInputChildCount(), 2u);
  // Removing a child of another parent does nothing.
  panel_.RemoveInputChild(&button_);
  EXPECT_EQ(button_.GetInputParent(), &window_);
  EXPECT_TRUE(InputElement::IsInputAncestorOf(&root_, &button_));
  EXPECT_EQ(InputElement::FindCommonInputAncestor(&panel_, &button_), &window_);
  EXPECT_EQ(InputElement::GetTopLevelElement(&button_), &window_);
}

// Keyboard focus over two windows: root > window > panel > button and
// root > second > field.
class FocusRouting : public InputRouting {
 protected:
  void SetUp() override {
    InputRouting::SetUp();
    root_.AddInputChild(&second_);
    second_.AddInputChild(&field_);
    for (Node* node : {&window_, &panel_, &button_, &second_, &field_}) {
      node->SetFocusable(true);
    }
  }

  Node second_{"second", log_};
  Node field_{"field", log_};
};

TEST_F(FocusRouting, FocusRaisesItsEventsInOrder) {
  EXPECT_FALSE(root_.Focus());  // not focusable
  ASSERT_TRUE(button_.Focus());
  Log log = Take();
  std::erase_if(log, [](const std::string& e) { return e.substr(0, e.find(':')) != "button"; });
  EXPECT_EQ(log, (Log{"button:PreviewGotKeyboardFocus@button", "button:GotFocus@button",
                      "button:GotKeyboardFocus@button"}));
  EXPECT_TRUE(button_.IsFocused());
  EXPECT_TRUE(window_.IsKeyboardFocusWithin());
  EXPECT_FALSE(second_.IsKeyboardFocusWithin());
  EXPECT_TRUE(button_.Focus());  // already focused: no events
  EXPECT_TRUE(Take().empty());

  KeyboardFocusChangedEventArgs* seen = nullptr;
  KeyboardFocusChangedEventArgs copy;
  field_.Listen(RoutedEventId::GotKeyboardFocus, "got", false, [&](RoutedEventArgs& args) {
    seen = dynamic_cast<KeyboardFocusChangedEventArgs*>(&args);
    if (seen != nullptr) {
      copy = *seen;
    }
  });
  ASSERT_TRUE(field_.Focus());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(copy.oldFocus, &button_);
  EXPECT_EQ(copy.newFocus, &field_);
  Log moved = Take();
  std::erase_if(moved, [](const std::string& e) { return e.find("KeyboardFocus@") == std::string::npos; });
  EXPECT_EQ(moved.front(), "root:PreviewGotKeyboardFocus@field");
  EXPECT_NE(std::find(moved.begin(), moved.end(), "button:LostKeyboardFocus@button"), moved.end());
  EXPECT_EQ(InputElement::GetFocusTableCount(), 2u);
  EXPECT_EQ(InputElement::GetFocusTableWindow(1), &second_);
  EXPECT_EQ(InputElement::GetFocusTableWindow(2), nullptr);
}

TEST_F(FocusRouting, HandledPreviewKeepsTheOldFocus) {
  ASSERT_TRUE(button_.Focus());
  field_.Listen(RoutedEventId::PreviewGotKeyboardFocus, "refuses", false,
                [](RoutedEventArgs& args) { args.handled = 1; });
  EXPECT_TRUE(field_.Focus());
  EXPECT_TRUE(button_.IsFocused());
  EXPECT_FALSE(field_.IsFocused());
}

TEST_F(FocusRouting, FocusingAWindowFocusesItsRememberedElement) {
  button_.takesOwnFocus = true;
  ASSERT_TRUE(button_.Focus());
  ASSERT_TRUE(field_.Focus());
  ASSERT_TRUE(window_.Focus());
  EXPECT_TRUE(button_.IsFocused());
  // Without a way to take its focus the window keeps it and is remembered.
  button_.takesOwnFocus = false;
  ASSERT_TRUE(field_.Focus());
  ASSERT_TRUE(window_.Focus());
  EXPECT_TRUE(window_.IsFocused());
  EXPECT_TRUE(InputElement::IsRememberedFocus(&window_));
}

TEST_F(FocusRouting, FocusPassedOn) {
  struct Case {
    const char* name;
    Node* buttonPassesTo;
    Node* panelPassesTo;
    bool answer;
    Node* focusedAfter;
  };
  // Each case starts with the second window focused; a refused request keeps it.
  const Case cases[] = {
      {"to another element", &panel_, nullptr, true, &panel_},
      {"through a chain", &panel_, &field_, true, &field_},
      {"between two elements that name each other: refused, no endless recursion", &panel_, &button_, false,
       &second_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button_.passesFocusTo = nullptr;
    panel_.passesFocusTo = nullptr;
    ASSERT_TRUE(second_.Focus());
    button_.passesFocusTo = c.buttonPassesTo;
    panel_.passesFocusTo = c.panelPassesTo;
    EXPECT_EQ(button_.Focus(), c.answer);
    EXPECT_EQ(InputElement::GetFocusedElement(), c.focusedAfter);
    EXPECT_EQ(Tovi::InputState::Find()->focusRedirects, 0);
  }
}

TEST_F(FocusRouting, KeyboardInputWithTwoWindows) {
  // The first window's panel does not receive input while inactive.
  panel_.SetRoutedInputEventInactive(false);
  ASSERT_TRUE(button_.Focus());
  ASSERT_TRUE(field_.Focus());
  Take();
  RoutedEventArgs args(&EventOf(RoutedEventId::KeyDown));
  InputElement::RaiseInputEvent(args, nullptr);
  EXPECT_EQ(Take(), (Log{"field:KeyDown@field", "second:KeyDown@field", "button:KeyDown@field",
                         "window:KeyDown@field"}));
}

TEST_F(FocusRouting, RemovingTheFocusedSubtreeRestoresFocus) {
  ASSERT_TRUE(field_.Focus());
  ASSERT_TRUE(button_.Focus());
  window_.RemoveInputChild(&panel_);
  EXPECT_TRUE(window_.IsFocused());  // the window now remembers itself
  root_.RemoveInputChild(&window_);
  EXPECT_TRUE(field_.IsFocused());
  EXPECT_EQ(InputElement::GetFocusTableCount(), 1u);
}

TEST(InputElementOwner, ElementsRaiseOnBehalfOfTheirOwner) {
  Tovi::Test::TestElement element;  // a UIElement below
  EXPECT_EQ(element.GetOwner(), static_cast<Object*>(&element));
  EXPECT_EQ(element.GetEventSource(), static_cast<Object*>(&element));
  EXPECT_FALSE(element.IsRoutedInputEventInactive());
  EXPECT_FALSE(element.IsFocusable());
  EXPECT_TRUE(element.SetFocusable(true));
  EXPECT_FALSE(element.SetFocusable(true));

  // Input elements without an owner share one, and receive routed input
  // while their window is inactive.
  InputElement first;
  InputElement second;
  EXPECT_NE(first.GetOwner(), nullptr);
  EXPECT_EQ(first.GetOwner(), second.GetOwner());
  EXPECT_TRUE(first.IsRoutedInputEventInactive());
  first.SetEventSource(&element);
  EXPECT_EQ(first.GetEventSource(), static_cast<Object*>(&element));
  first.SetEventSource(nullptr);
  EXPECT_EQ(first.GetEventSource(), first.GetOwner());
}

}  // namespace Tovi::input_element_routing_test
