#include "Component/source/Tovi/Controls/ToviWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/WindowRegistry.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Controls::CancelEventArgs;
using Tovi::Controls::ModalGroups;
using Tovi::Controls::Window;
using Tovi::Test::DesktopDouble;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Tovi::Test::FunctionDelegate;
using Tovi::Test::ModalHost;
using Tovi::Test::PointerDouble;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
    Tovi::Controls::LocationQueue::Get().Clear();
  }

  // Counts the events of `id` that reach `window`.
  static int* Count(Window& window, RoutedEventId id) {
    auto* count = new int(0);
    window.AddOwnedHandler(*EventOf(id), new FunctionDelegate([count](Tovi::RoutedEventArgs&) { ++*count; }));
    return count;
  }

  // A window shown on the desktop with a laid-out size.
  static void ShowSized(Window& window, float width, float height) {
    window.Initialize();
    window.SetSkinPadding(Tovi::Thickness{});
    window.SetWidth(width);
    window.SetHeight(height);
    window.Show(false);
    window.Measure(Tovi::Size{1000.0f, 1000.0f});
    window.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
  }

  static bool Execute(Window& window, const char* name, const char* parameter) {
    FakeCommand command(name, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = &window;
    args.originalSource = &window;
    window.InvokeEvent(args);
    return args.IsHandled();
  }

  static void Mouse(Window& window, RoutedEventId id, PointerDouble& pointer, float x, float y) {
    pointer.position = Tovi::Point{x, y};
    Tovi::Input::MouseInputEventArgs args(EventOf(id), pointer, 0, x, y);
    args.source = &window;
    args.originalSource = &window;
    Tovi::InputElement::RaiseEvent(args, &window);
  }

  Tovi::StartupList events_;
  DesktopDouble desktop_;
};

TEST_F(WindowTest, ConstructionSetsTheWindowsDefaults) {
  Window window;
  EXPECT_EQ(window.GetTypeName(), "Window");
  EXPECT_TRUE(Tovi::FrameworkElement::IsWindow(&window));
  EXPECT_FALSE(window.GetIsTabStop());
  EXPECT_FALSE(window.IsRoutedInputEventInactive());
  EXPECT_STREQ(window.GetToviStyleControlName().GetBuffer(), "Window");
  EXPECT_EQ(window.GetHorizontalContentAlignment(), Tovi::HorizontalAlignment::Stretch);
  EXPECT_EQ(window.GetVerticalContentAlignment(), Tovi::VerticalAlignment::Stretch);
  EXPECT_TRUE(window.GetToviIsEnableInput());
  EXPECT_EQ(window.GetToviLayoutScale(), 1.0f);
  EXPECT_EQ(window.GetNavigationScope(), &window);
  EXPECT_FLOAT_EQ(window.GetSkinScale(), 0.8f);
  window.SetToviLayoutScale(2.0f);
  EXPECT_FLOAT_EQ(window.GetLayoutScale(), 2.0f);
  EXPECT_FLOAT_EQ(window.GetSkinScale(), 1.6f);
  EXPECT_FLOAT_EQ(window.GetMarginScale(), 2.0f);
}

TEST_F(WindowTest, PropertyTextsFollowTheirKinds) {
  Window window;
  struct Case {
    const char* property;
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"DragMode", "nodrag", "NoDrag"},
      {"DragMode", "NODRAG", "NoDrag"},
      {"DragMode", "drag", "CanDrag"},
      {"DragMode", "", "CanDrag"},
      {"ResizeMode", "noresize", "NoResize"},
      {"ResizeMode", "resize", "CanResize"},
      {"Title", "Options", "Options"},
      {"ToviModalGroup", "3", "3"},
      {"ToviIsEnableInput", "False", "False"},
      {"IsModal", "True", "True"},
      {"ToviStartupHorizontalAlignment", "Center", "Center"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " = " + c.written);
    ASSERT_TRUE(window.SetValueFromString(c.property, Utf8String(c.written), Tovi::Local));
    Utf8String out;
    ASSERT_TRUE(window.GetValueAsString(c.property, out));
    EXPECT_STREQ(out.GetBuffer(), c.read);
  }
  EXPECT_FALSE(window.SetValueFromString("IsActive", Utf8String("True"), Tovi::Local)) << "no text setter";
}

TEST_F(WindowTest, OwnerFromTextTakesOnlyWindows) {
  Window boss;
  Window window;
  ProbeElement plain;
  boss.SetName(Utf8String("boss"));
  plain.SetName(Utf8String("plain"));
  desktop_.AddLogicalChild(plain);
  boss.Show(false);
  struct Case {
    const char* text;
    Window* owner;
  };
  const Case cases[] = {{"plain", nullptr}, {"boss", &boss}, {"plain", &boss}, {"nobody", &boss}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window.SetValueFromString("Owner", Utf8String(c.text), Tovi::Local);
    EXPECT_EQ(window.GetOwner(), c.owner);
  }
  EXPECT_EQ(boss.GetOwnedWindows(), std::vector<Window*>{&window});
  Utf8String out;
  ASSERT_TRUE(window.GetValueAsString("Owner", out));
  EXPECT_STREQ(out.GetBuffer(), "boss");
  EXPECT_EQ(window.GetRootOwner(), &boss);
  window.SetOwner(nullptr);
  EXPECT_TRUE(boss.GetOwnedWindows().empty());
  desktop_.RemoveLogicalChild(plain);
}

TEST_F(WindowTest, AnOwnersEndClosesItsWindowsAndCommandsReachTheOwner) {
  Window owned;
  int executed = 0;
  {
    Window owner;
    owned.SetOwner(&owner);
    owner.AddOwnedHandler(*EventOf(RoutedEventId::Executed),
                          new FunctionDelegate([&executed](Tovi::RoutedEventArgs&) { ++executed; }), true);
    EXPECT_TRUE(Execute(owned, "ApplicationCommands.MoveWindow", "2"));
    EXPECT_EQ(executed, 1) << "an executed command is also given to the owner";
  }
  EXPECT_EQ(owned.GetOwner(), nullptr);
  EXPECT_FALSE(owned.IsAlive()) << "closed: deleted after the frame";
}

TEST_F(WindowTest, ShowDialogSurvivesAFrameThatDeletesTheClosedWindow) {
  auto* window = new Window;
  window->Initialize();
  ModalHost host;
  host.step = [window](int) {
    window->SetDialogResult(5);
    window->Close();
    Tovi::UpdateFrame();  // the frame of the same step deletes it
    return true;
  };
  EXPECT_EQ(window->ShowDialog(), 5);
  EXPECT_EQ(host.steps, 1);
}

TEST_F(WindowTest, ShowDialogWithoutAHostReturnsAtOnce) {
  ASSERT_EQ(Tovi::ToviInterface::GetInstance(), nullptr);
  Window window;
  window.SetDialogResult(3);
  EXPECT_EQ(window.ShowDialog(), 0) << "the result follows DialogResult's later changes only";
  EXPECT_FALSE(window.GetIsModal());
}

TEST_F(WindowTest, FocusWithinFollowsLogicalFocusAndMakesTheWindowActive) {
  Window window;
  ProbeElement first;
  ProbeElement named;
  named.SetName(Utf8String("target"));
  window.Show(false);
  for (ProbeElement* element : {&first, &named}) {
    window.AddLogicalChild(*element);
    window.AddVisualChild(*element);
    window.AddInputChild(element);
    element->SetFocusable(true);
  }
  window.SetLogicalFocus(Utf8String("target"));
  std::unique_ptr<int> activated(Count(window, RoutedEventId::Activated));
  ASSERT_TRUE(first.Focus());
  EXPECT_TRUE(window.GetIsActive());
  EXPECT_EQ(*activated, 1);
  EXPECT_TRUE(named.IsFocused()) << "LogicalFocus names where the focus goes";
  for (ProbeElement* element : {&first, &named}) {
    window.RemoveInputChild(element);
    window.RemoveVisualChild(*element);
    window.RemoveLogicalChild(*element);
  }
}

TEST_F(WindowTest, CancellingClosingOrHidingKeepsTheWindow) {
  struct Case {
    const char* name;
    bool hide;
    bool cancel;
  };
  const Case cases[] = {
      {"close", false, false},
      {"close cancelled", false, true},
      {"hide", true, false},
      {"hide cancelled", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.Show(false);
    const RoutedEventId asked = c.hide ? RoutedEventId::Hiding : RoutedEventId::Closing;
    if (c.cancel) {
      window.AddOwnedHandler(*EventOf(asked),
                             new FunctionDelegate([](Tovi::RoutedEventArgs& args) { args.handled = 1; }));
    }
    std::unique_ptr<int> closed(Count(window, RoutedEventId::Closed));
    if (c.hide) {
      window.Hide();
    } else {
      window.Close();
    }
    const bool kept = c.cancel || c.hide;
    EXPECT_EQ(window.IsAlive(), kept) << "a closed window waits for deletion";
    EXPECT_EQ(*closed, kept ? 0 : 1);
    EXPECT_EQ(window.GetVisibility(),
              c.hide && !c.cancel ? Tovi::Visibility::Hidden : Tovi::Visibility::Visible);
  }
}

TEST_F(WindowTest, ShownOnceUnlessShownInactive) {
  Window window;
  window.SetVisibility(Tovi::Visibility::Hidden);
  std::unique_ptr<int> shown(Count(window, RoutedEventId::Shown));
  window.Show(false);
  EXPECT_EQ(*shown, 1);
  EXPECT_EQ(window.GetLogicalParent(), &desktop_) << "the desktop takes a shown window";
  window.Show(false);
  EXPECT_EQ(*shown, 1) << "a visible window is not shown again";
  EXPECT_TRUE(Execute(window, "ApplicationCommands.ShowInactive", ""));
  EXPECT_EQ(*shown, 2);
  EXPECT_TRUE(Execute(window, "ApplicationCommands.Show", ""));
  EXPECT_EQ(*shown, 2);
}

TEST_F(WindowTest, ResizeBorderWithoutSkinPadding) {
  // The border is 8 x skin scale (0.8) = 6.4 on each side of 200 x 100.
  struct Case {
    const char* name;
    Tovi::Point point;
    bool fixedWidth;
    bool autoHeight;
    bool noResize;
    std::uint32_t edges;
  };
  const Case cases[] = {
      {"left edge", {3, 50}, false, false, false, Window::kEdgeLeft},
      {"inside the border", {7, 50}, false, false, false, 0},
      {"right edge", {196, 50}, false, false, false, Window::kEdgeRight},
      {"top left corner", {3, 3}, false, false, false, Window::kEdgeLeft | Window::kEdgeTop},
      {"bottom right corner", {196, 96}, false, false, false, Window::kEdgeRight | Window::kEdgeBottom},
      {"MinWidth equals MaxWidth", {3, 50}, true, false, false, 0},
      {"automatic height keeps the sides", {3, 3}, false, true, false, Window::kEdgeLeft},
      {"NoResize", {3, 50}, false, false, true, 0},
      {"outside", {-1, 50}, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    ShowSized(window, 200.0f, 100.0f);
    if (c.fixedWidth) {
      window.SetMinWidth(200.0f);
      window.SetMaxWidth(200.0f);
    }
    if (c.autoHeight) {
      window.SetHeight(Window::kAutoLength);
    }
    if (c.noResize) {
      window.SetResizeMode(Tovi::ResizeMode::NoResize);
    }
    EXPECT_EQ(window.HitTestResizeBorder(c.point), c.edges);
  }
}

TEST_F(WindowTest, PressOnTheBorderResizesElseDrags) {
  struct Case {
    const char* name;
    bool fixedWidth;
    bool noDrag;
    bool dragging;
    std::uint32_t edges;
  };
  const Case cases[] = {
      {"left border", false, false, false, Window::kEdgeLeft},
      {"left border of a fixed width", true, false, true, 0},
      {"no drag", true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    ShowSized(window, 200.0f, 100.0f);
    if (c.fixedWidth) {
      window.SetMinWidth(200.0f);
      window.SetMaxWidth(200.0f);
    }
    if (c.noDrag) {
      window.SetDragMode(Tovi::DragMode::NoDrag);
    }
    PointerDouble pointer;
    Mouse(window, RoutedEventId::MouseLeftButtonDown, pointer, 3.0f, 50.0f);
    EXPECT_TRUE(window.IsMouseCaptured());
    EXPECT_EQ(window.IsDragging(), c.dragging);
    EXPECT_EQ(window.GetResizeEdges(), c.edges);
    Mouse(window, RoutedEventId::MouseLeftButtonUp, pointer, 3.0f, 50.0f);
    EXPECT_FALSE(window.IsMouseCaptured());
    EXPECT_FALSE(window.IsDragging());
    EXPECT_EQ(window.GetResizeEdges(), 0U);
  }
}

TEST_F(WindowTest, DraggingMovesByThePointerOverTheLayoutScale) {
  Window window;
  window.SetToviLayoutScale(2.0f);
  ShowSized(window, 100.0f, 50.0f);
  PointerDouble pointer;
  Mouse(window, RoutedEventId::MouseLeftButtonDown, pointer, 40.0f, 40.0f);
  ASSERT_TRUE(window.IsDragging());
  Mouse(window, RoutedEventId::MouseMove, pointer, 50.0f, 40.0f);
  EXPECT_FLOAT_EQ(window.GetLeft(), 5.0f);
  EXPECT_FLOAT_EQ(window.GetTop(), 0.0f);
  EXPECT_EQ(window.GetCursorName(), "HandGrab");
  Mouse(window, RoutedEventId::MouseLeftButtonUp, pointer, 50.0f, 40.0f);
  EXPECT_EQ(window.GetCursorName(), "Hand");
}

TEST_F(WindowTest, TheCursorNamesReachTheCursorElementsOfTheThreadsSet) {
  std::vector<std::unique_ptr<Tovi::Input::Cursor>> cursors;
  const Tovi::Input::Cursors set;
  for (int i = 0; i < Tovi::Input::kCursorShapeCount; ++i) {
    cursors.emplace_back(set.Get(static_cast<Tovi::Input::CursorShape>(i)));
  }
  Window window;
  ShowSized(window, 100.0f, 50.0f);
  PointerDouble pointer;
  Mouse(window, RoutedEventId::MouseMove, pointer, 40.0f, 40.0f);
  EXPECT_EQ(window.GetCursor(), set.Get(Tovi::Input::CursorShape::kHand));
  Mouse(window, RoutedEventId::MouseLeftButtonDown, pointer, 40.0f, 40.0f);
  Mouse(window, RoutedEventId::MouseMove, pointer, 50.0f, 40.0f);
  EXPECT_EQ(window.GetCursor(), set.Get(Tovi::Input::CursorShape::kHandGrab));
  Mouse(window, RoutedEventId::MouseLeftButtonUp, pointer, 50.0f, 40.0f);
  EXPECT_EQ(window.GetCursor(), set.Get(Tovi::Input::CursorShape::kHand));
  window.SetCursor(nullptr);
  Mouse(window, RoutedEventId::MouseMove, pointer, 45.0f, 40.0f);
  EXPECT_EQ(window.GetCursor(), set.Get(Tovi::Input::CursorShape::kHand)) << "a write in between is undone";
}

TEST_F(WindowTest, ResizingFromTheLeftKeepsTheRightEdge) {
  Window window;
  ShowSized(window, 200.0f, 100.0f);
  PointerDouble pointer;
  Mouse(window, RoutedEventId::MouseLeftButtonDown, pointer, 2.0f, 50.0f);
  ASSERT_EQ(window.GetResizeEdges(), Window::kEdgeLeft);
  Mouse(window, RoutedEventId::MouseMove, pointer, 12.0f, 50.0f);
  EXPECT_FLOAT_EQ(window.GetWidth(), 190.0f);
  EXPECT_EQ(window.GetCursorName(), "SizeWE");
  window.Measure(Tovi::Size{1000.0f, 1000.0f});
  EXPECT_FLOAT_EQ(window.GetLeft(), 10.0f) << "the left edge moved with the pointer";
}

TEST_F(WindowTest, AWindowBehindAModalWindowGetsNoHitsAndNoFocus) {
  Window behind;
  Window modal;
  ProbeElement inner;
  ShowSized(behind, 200.0f, 100.0f);
  behind.AddLogicalChild(inner);
  behind.AddVisualChild(inner);
  behind.AddInputChild(&inner);
  inner.SetFocusable(true);
  ShowSized(modal, 50.0f, 50.0f);
  ProbeElement modalInner;
  modal.AddLogicalChild(modalInner);
  modal.AddVisualChild(modalInner);
  modal.AddInputChild(&modalInner);
  modalInner.SetFocusable(true);
  bool stop = false;
  EXPECT_NE(behind.InputHitTest(Tovi::Point{100, 50}, stop), nullptr);
  EXPECT_FALSE(stop);

  modal.SetIsModal(true);
  EXPECT_EQ(behind.GetModalTarget(), &modal);
  EXPECT_EQ(Window::CountShownModalWindows(), 1U);
  EXPECT_EQ(behind.InputHitTest(Tovi::Point{100, 50}, stop), nullptr);
  EXPECT_TRUE(stop) << "the pointer stops at the blocked window";
  EXPECT_NE(modal.InputHitTest(Tovi::Point{10, 10}), nullptr);

  inner.Focus();
  EXPECT_FALSE(inner.IsFocused());
  EXPECT_TRUE(modalInner.IsFocused()) << "the modal window takes the focus instead";
  behind.RemoveLogicalChild(inner);
  behind.RemoveVisualChild(inner);
  modal.RemoveLogicalChild(modalInner);
  modal.RemoveVisualChild(modalInner);
}

TEST_F(WindowTest, ModalGroupsSearchFromTheHighestOrder) {
  Window low;
  Window high;
  Window middle;
  Window other;
  const std::pair<Window*, float> windows[] = {{&low, 1.0f}, {&high, 3.0f}, {&middle, 2.0f}};
  for (const auto& [window, order] : windows) {
    window->SetToviModalOrder(order);
    window->Initialize();
    window->SetIsModal(true);
  }
  other.SetToviModalGroup(4);
  other.Initialize();
  const std::optional<std::vector<ModalGroups::Entry>> group = ModalGroups::Get().Find(0);
  ASSERT_TRUE(group.has_value());
  ASSERT_EQ(group->size(), 3U);
  EXPECT_EQ((*group)[0].window, &low);
  EXPECT_EQ((*group)[2].window, &high);
  EXPECT_EQ(other.FindModalWindow(), &high) << "group 0 comes first";
  high.SetVisibility(Tovi::Visibility::Hidden);
  EXPECT_EQ(other.FindModalWindow(), &middle);
  EXPECT_EQ(Window::CountShownModalWindows(), 2U);
  low.SetToviModalOrder(2.0f);
  low.UpdateModalRegistration(true);
  EXPECT_EQ(other.FindModalWindow(), &low) << "to the front among equal orders";
  middle.UpdateModalRegistration(true);
  EXPECT_EQ(other.FindModalWindow(), &middle);
  for (Window* window : {&low, &middle}) {
    window->SetIsModal(false);
  }
  EXPECT_EQ(other.FindModalWindow(), &other);
  other.UnregisterModal(4);
  EXPECT_FALSE(ModalGroups::Get().Find(4).has_value()) << "an emptied group goes";
}

TEST_F(WindowTest, ShowDialogRunsTheHostsStepsUntilTheWindowHides) {
  struct Case {
    const char* name;
    int hideAtStep;
    int endAtStep;
    int steps;
    std::int32_t result;
  };
  const Case cases[] = {
      {"hidden with a result", 2, 0, 2, 7},
      {"the host ends the loop", 0, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.Initialize();
    ModalHost host;
    host.step = [&](int step) {
      EXPECT_TRUE(window.GetIsModal());
      if (step == c.hideAtStep) {
        window.SetDialogResult(7);
        window.Hide();
      }
      return step != c.endAtStep;
    };
    EXPECT_EQ(window.ShowDialog(), c.result);
    EXPECT_EQ(host.steps, c.steps);
    EXPECT_FALSE(window.GetIsModal());
  }
}

TEST_F(WindowTest, InputSwitchedOffStopsKeyAndPadEventsAtTheWindow) {
  struct Case {
    const char* name;
    RoutedEventId event;
    bool enabled;
    bool reached;
  };
  const Case cases[] = {
      {"key down", RoutedEventId::PreviewKeyDown, false, false},
      {"key up", RoutedEventId::PreviewKeyUp, false, false},
      {"pad", RoutedEventId::PreviewPadChange, false, false},
      {"key down, input on", RoutedEventId::PreviewKeyDown, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    ProbeElement inner;
    window.Show(false);
    window.AddLogicalChild(inner);
    window.AddInputChild(&inner);
    window.SetToviIsEnableInput(c.enabled);
    bool reached = false;
    inner.AddOwnedHandler(*EventOf(c.event),
                          new FunctionDelegate([&reached](Tovi::RoutedEventArgs&) { reached = true; }));
    Tovi::RoutedEventArgs args(EventOf(c.event));
    Tovi::InputElement::RaiseEvent(args, &inner);
    EXPECT_EQ(reached, c.reached);
    EXPECT_EQ(args.IsHandled(), !c.enabled);
    window.RemoveInputChild(&inner);
    window.RemoveLogicalChild(inner);
  }
}

TEST_F(WindowTest, MoveAndResizeCommandsStepByOne) {
  struct Case {
    const char* command;
    const char* parameter;
    float left;
    float top;
    float width;
    float height;
  };
  const Case cases[] = {
      {"ApplicationCommands.MoveWindow", "0", 9, 20, 100, 50},
      {"ApplicationCommands.MoveWindow", "1", 10, 19, 100, 50},
      {"ApplicationCommands.MoveWindow", "2", 11, 20, 100, 50},
      {"ApplicationCommands.MoveWindow", "3", 10, 21, 100, 50},
      {"ApplicationCommands.MoveWindow", "4", 10, 20, 100, 50},
      {"ApplicationCommands.ResizeWindow", "0", 10, 20, 99, 50},
      {"ApplicationCommands.ResizeWindow", "3", 10, 20, 100, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.parameter);
    Window window;
    window.SetLeft(10.0f);
    window.SetTop(20.0f);
    window.SetWidth(100.0f);
    window.SetHeight(50.0f);
    Tovi::Controls::LocationQueue::Get().Clear();
    EXPECT_TRUE(Execute(window, c.command, c.parameter));
    EXPECT_EQ(Tovi::Controls::LocationQueue::Get().Contains(window), c.left != 10 || c.top != 20)
        << "a move is told at the next frame";
    EXPECT_FLOAT_EQ(window.GetLeft(), c.left);
    EXPECT_FLOAT_EQ(window.GetTop(), c.top);
    EXPECT_FLOAT_EQ(window.GetWidth(), c.width);
    EXPECT_FLOAT_EQ(window.GetHeight(), c.height);
  }
}

TEST_F(WindowTest, ShowWindowLoadsOnlyNamesInsideTheToolkitRoot) {
  const char* const refused[] = {"..\\outside.xaml", "ui\\..\\..\\secret.xaml", "c:\\windows\\x.xaml"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Window::LoadWindowMarkup(Utf8String(name)), nullptr);
    Window window;
    EXPECT_TRUE(Execute(window, "ApplicationCommands.ShowWindow", name)) << "handled, nothing loaded";
  }
  EXPECT_NE(Window::LoadWindowMarkup(Utf8String("ui\\missing.xaml")), nullptr)
      << "a name inside the root is read (an absent file gives an empty container)";
}

TEST_F(WindowTest, LocationChangesAreQueuedOnceAndToldAtTheFrame) {
  Window first;
  Window second;
  std::unique_ptr<int> firstMoved(Count(first, RoutedEventId::LocationChanged));
  std::unique_ptr<int> secondMoved(Count(second, RoutedEventId::LocationChanged));
  first.SetLeft(5.0f);
  second.SetTop(5.0f);
  first.SetTop(5.0f);
  EXPECT_EQ(Tovi::Controls::LocationQueue::Get().GetCount(), 2U);
  Window::ProcessLocationQueue();
  EXPECT_EQ(*firstMoved, 1);
  EXPECT_EQ(*secondMoved, 1);
  EXPECT_EQ(Tovi::Controls::LocationQueue::Get().GetCount(), 0U);

  Window::InstallFramePassHook();
  second.SetLeft(8.0f);
  Tovi::UpdateFrame();
  EXPECT_EQ(*secondMoved, 2) << "the frame pass tells the queued windows";
  Tovi::InstallThreadContext().GetFramePassHooks().processLocationQueue = nullptr;
}

TEST_F(WindowTest, ConsumedCommandsAreTheInputElementsCommandsAndMadeCommandsGiveTheirUseBack) {
  Window window;
  window.SetConsumedCommand(Utf8String("WindowTest.One, WindowTest.Two  WindowTest.One"));
  Tovi::Input::RoutedCommand* one = Tovi::Input::RoutedCommand::Find(std::string_view("WindowTest.One"));
  Tovi::Input::RoutedCommand* two = Tovi::Input::RoutedCommand::Find(std::string_view("WindowTest.Two"));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(window.GetCommandCount(), 3U) << "one entry per name, in order";
  const std::vector<Tovi::SharedItem*>& listed = window.GetCommands().GetItems();
  EXPECT_EQ(listed[0], static_cast<Tovi::SharedItem*>(one));
  EXPECT_EQ(listed[1], static_cast<Tovi::SharedItem*>(two));
  EXPECT_EQ(listed[2], static_cast<Tovi::SharedItem*>(one));
  EXPECT_TRUE(window.HasCommand(one));
  EXPECT_TRUE(window.HasCommand(two));

  window.SetConsumedCommand(Utf8String("WindowTest.Two"));
  EXPECT_EQ(window.GetCommandCount(), 1U) << "a new value resets the list";
  EXPECT_EQ(Tovi::Input::RoutedCommand::Find(std::string_view("WindowTest.One")), nullptr)
      << "the made command is gone once no name keeps it";
  window.SetConsumedCommand(Utf8String());
  EXPECT_EQ(window.GetCommandCount(), 0U);
  EXPECT_EQ(Tovi::Input::RoutedCommand::Find(std::string_view("WindowTest.Two")), nullptr);
}

TEST_F(WindowTest, AConsumedCommandEndsItsExecutedEventAtTheWindow) {
  struct Case {
    const char* name;
    const char* consumed;
    bool hidden;
  };
  const Case cases[] = {
      {"consumed: claimed, the window does not hide", "WindowTest.Other, ApplicationCommands.Hide", false},
      {"not consumed: the window carries it out", "WindowTest.Other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.Show(false);
    window.SetConsumedCommand(Utf8String(c.consumed));
    Tovi::Input::RoutedCommand* hide =
        Tovi::Input::RoutedCommand::GetOrCreate(Utf8String("ApplicationCommands.Hide"));
    Tovi::Input::CommandParameter parameter;
    Tovi::Input::RoutedElementCommand view(*hide, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &view;
    args.source = &window;
    args.originalSource = &window;
    window.InvokeEvent(args);
    EXPECT_TRUE(args.IsHandled());
    EXPECT_EQ(window.GetVisibility(), c.hidden ? Tovi::Visibility::Hidden : Tovi::Visibility::Visible);
    window.SetConsumedCommand(Utf8String());
    Tovi::Input::RoutedCommand::Release(Utf8String("ApplicationCommands.Hide"));
  }
}

TEST_F(WindowTest, AnExecutedHandlerThatDestroysTheWindowLeavesItsCommandAndOwnerAlone) {
  // Each of these would use the window after its handlers ran.
  for (const char* name : {"ApplicationCommands.MoveWindow", "ApplicationCommands.Hide"}) {
    SCOPED_TRACE(name);
    Window owner;
    int ownerCalls = 0;
    owner.AddOwnedHandler(*EventOf(RoutedEventId::Executed),
                          new FunctionDelegate([&ownerCalls](Tovi::RoutedEventArgs&) { ++ownerCalls; }),
                          true);
    auto window = std::make_unique<Window>();
    window->SetOwner(&owner);
    window->AddOwnedHandler(*EventOf(RoutedEventId::Executed),
                            new FunctionDelegate([&window](Tovi::RoutedEventArgs&) { window.reset(); }));
    FakeCommand command(name, "2");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = window.get();
    args.originalSource = window.get();
    window->InvokeEvent(args);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(args.IsStopped());
    EXPECT_FALSE(args.IsHandled());
    EXPECT_EQ(ownerCalls, 0) << "the stopped route does not reach the owner";
  }
}

TEST_F(WindowTest, StartupAlignmentPlacesTheWindowOnce) {
  Window window;
  window.SetToviStartupHorizontalAlignment(Tovi::HorizontalAlignment::Center);
  window.SetToviStartupVerticalAlignment(Tovi::VerticalAlignment::Bottom);
  ShowSized(window, 200.0f, 100.0f);
  EXPECT_FLOAT_EQ(window.GetLeft(), 400.0f);
  EXPECT_FLOAT_EQ(window.GetTop(), 900.0f);
}

}  // namespace

// An element keeps its layout scale between asks; every change it depends
// on is seen at the next ask: the window's own scale (by property and by
// text, notified or not), and a move to another window or out of any.
TEST_F(WindowTest, AnElementsLayoutScaleFollowsItsWindowAndTheDesktopFactors) {
  Window outer;
  Window other;
  ProbeElement middle;
  ProbeElement inner;
  outer.AddLogicalChild(middle);
  middle.AddLogicalChild(inner);
  struct Step {
    const char* name;
    std::function<void()> change;
    float expected;
  };
  const Step steps[] = {
      {"defaults", [] {}, 1.0f},
      {"the window's scale", [&] { outer.SetToviLayoutScale(2.0f); }, 2.0f},
      {"unnotified", [&] { outer.SetToviLayoutScale(3.0f, Tovi::Local, false); }, 3.0f},
      {"by text", [&] { outer.SetValueFromString("ToviLayoutScale", Utf8String("1.5"), Tovi::Local); }, 1.5f},
      {"moved to another window",
       [&] {
         other.SetToviLayoutScale(4.0f);
         other.AddLogicalChild(middle);
       },
       4.0f},
      {"taken out of any window", [&] { other.RemoveLogicalChild(middle); }, 1.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    static_cast<void>(inner.GetLayoutScale());
    step.change();
    EXPECT_FLOAT_EQ(inner.GetLayoutScale(), step.expected);
    EXPECT_FLOAT_EQ(middle.GetLayoutScale(), step.expected);
  }
}
