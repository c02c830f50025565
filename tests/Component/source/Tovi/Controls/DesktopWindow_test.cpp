#include "Component/source/Tovi/Controls/DesktopWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToolkitShutdown.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Controls::DesktopState;
using Tovi::Controls::DesktopWindow;
using Tovi::Controls::Window;
using Tovi::Test::ButtonPointerDouble;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Tovi::Test::FunctionDelegate;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

// Counts the events of one kind an element sees, handled ones too.
class EventCounter {
 public:
  EventCounter(Tovi::InputElement& element, RoutedEventId id) {
    element.AddOwnedHandler(
        *EventOf(id), new FunctionDelegate([count = count_](Tovi::RoutedEventArgs&) { ++*count; }), true);
  }
  int Get() const { return *count_; }

 private:
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

// The thread's context and the routed events, made before the desktop (its
// construction already raises focus events).
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  // A window of test controls: no template (its own area takes the hits),
  // placed at (left, top) with a set size and shown on the desktop.
  static void Place(Window& window, float left, float top, float width, float height) {
    window.SetTemplate(nullptr);
    window.SetSkinPadding(Tovi::Thickness{});
    window.SetLeft(left);
    window.SetTop(top);
    window.SetWidth(width);
    window.SetHeight(height);
    window.Initialize();
    window.Show(false);
    Arrange(window);
  }
  static void Arrange(Window& window) {
    window.Measure(Tovi::Size{1000.0f, 1000.0f});
    window.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
  }
  // A focusable control inside a window, in all three trees.
  static void Hold(Window& window, ProbeElement& control) {
    window.AddLogicalChild(control);
    window.AddVisualChild(control);
    window.AddInputChild(&control);
    control.SetFocusable(true);
  }
  static void Release(Window& window, ProbeElement& control) {
    window.RemoveInputChild(&control);
    window.RemoveVisualChild(control);
    window.RemoveLogicalChild(control);
  }

  void RaiseMouse(ButtonPointerDouble& pointer) {
    Tovi::Controls::RawMouseEventArgs args(EventOf(RoutedEventId::RawMouseInput), pointer, 0);
    Tovi::InputElement::RaiseEvent(args, &desktop_);
  }
  void RaiseKey(std::int32_t key, bool press) {
    Tovi::Input::KeyEventArgs args(
        EventOf(RoutedEventId::RawKeyInput), key,
        press ? Tovi::Input::KeyEventArgs::Kind::kPress : Tovi::Input::KeyEventArgs::Kind::kRelease, false);
    Tovi::InputElement::RaiseEvent(args, &desktop_);
  }

  RoutedEventsInstalled events_;
  Tovi::Test::ModalHost host_;
  DesktopWindow desktop_;
};

TEST_F(DesktopWindowTest, ConstructionMakesTheDesktopTheRoot) {
  EXPECT_EQ(DesktopWindow::GetInstance(), &desktop_);
  EXPECT_TRUE(DesktopState::Get().desktopExists);
  EXPECT_EQ(Tovi::InputElement::GetDesktopRoot(), &desktop_);
  EXPECT_EQ(desktop_.GetTypeName(), "DesktopWindow");
  EXPECT_TRUE(Tovi::FrameworkElement::IsWindow(&desktop_));
  EXPECT_EQ(desktop_.GetResizeMode(), Tovi::ResizeMode::NoResize);
  EXPECT_EQ(desktop_.GetDragMode(), Tovi::DragMode::NoDrag);
  EXPECT_TRUE(desktop_.IsRoutedInputEventInactive());
  EXPECT_EQ(desktop_.GetTemplate(), nullptr);
  EXPECT_EQ(desktop_.PredictFocus(Tovi::kFocusFirstDescendant), nullptr);
  EXPECT_EQ(desktop_.PredictFocus(Tovi::kFocusSelfRequest), &desktop_);
}

TEST_F(DesktopWindowTest, InitializeMakesThePointerAndAnchorElements) {
  desktop_.Initialize();
  Tovi::Input::MouseElement* mouse = DesktopWindow::GetMouseElement();
  Tovi::Input::AnchorElement* anchor = DesktopWindow::GetAnchorElement();
  ASSERT_NE(mouse, nullptr);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(mouse->GetLogicalParent(), &desktop_);
  EXPECT_EQ(anchor->GetVisualParent(), &desktop_);
  EXPECT_TRUE(mouse->IsDeleteOnRelease());
  EXPECT_STREQ(mouse->GetToviStyleFile().GetBuffer(), DesktopWindow::kDefaultStyleFile);
  EXPECT_TRUE(desktop_.IsInitialized());
}

TEST_F(DesktopWindowTest, MouseMovesRaiseLeaveAndEnter) {
  Window left;
  Window right;
  Place(left, 0, 0, 100, 100);
  Place(right, 200, 0, 100, 100);
  EventCounter leftEnter(left, RoutedEventId::MouseEnter);
  EventCounter leftLeave(left, RoutedEventId::MouseLeave);
  EventCounter rightEnter(right, RoutedEventId::MouseEnter);
  EventCounter rightMove(right, RoutedEventId::MouseMove);
  ButtonPointerDouble pointer;
  // Enter events need an element the pointer was over before: the desktop.
  pointer.Tick(500, 500);
  RaiseMouse(pointer);
  pointer.Tick(50, 50);
  RaiseMouse(pointer);
  EXPECT_EQ(leftEnter.Get(), 1) << "over " << Tovi::InputElement::GetMouseOverElement() << " left " << &left
                                << " right " << &right << " desktop " << &desktop_;
  EXPECT_FLOAT_EQ(desktop_.GetLastMousePosition().x, 50.0f);
  pointer.Tick(250, 50);
  RaiseMouse(pointer);
  EXPECT_EQ(leftLeave.Get(), 1);
  EXPECT_EQ(rightEnter.Get(), 1);
  EXPECT_EQ(rightMove.Get(), 1);
  RaiseMouse(pointer);
  EXPECT_EQ(rightMove.Get(), 1) << "no move without a new position";
}

TEST_F(DesktopWindowTest, KeysReachTheFocusedControlAndKeepTheModifiers) {
  Window window;
  ProbeElement control;
  Place(window, 0, 0, 100, 100);
  Hold(window, control);
  ASSERT_TRUE(control.Focus());
  EventCounter preview(control, RoutedEventId::PreviewKeyDown);
  EventCounter down(control, RoutedEventId::KeyDown);
  EventCounter up(control, RoutedEventId::KeyUp);
  RaiseKey(DesktopWindow::kShiftKey, true);
  EXPECT_EQ(DesktopState::Get().modifierKeys, DesktopWindow::kModifierShift);
  RaiseKey(DesktopWindow::kControlKey, true);
  RaiseKey(DesktopWindow::kShiftKey, false);
  EXPECT_EQ(DesktopState::Get().modifierKeys, DesktopWindow::kModifierControl);
  RaiseKey(65, true);
  EXPECT_EQ(preview.Get(), 3);
  EXPECT_EQ(down.Get(), 3);
  EXPECT_EQ(up.Get(), 1);
  RaiseKey(DesktopWindow::kControlKey, false);
  EXPECT_EQ(DesktopState::Get().modifierKeys, 0U);
  Release(window, control);
}

TEST_F(DesktopWindowTest, PadAndTextGoThroughTheFocusRoute) {
  Window window;
  ProbeElement control;
  Place(window, 0, 0, 100, 100);
  Hold(window, control);
  ASSERT_TRUE(control.Focus());
  EventCounter pad(control, RoutedEventId::PadChange);
  EventCounter text(control, RoutedEventId::TextInput);
  EventCounter previewText(control, RoutedEventId::PreviewTextInput);
  Tovi::RoutedEventArgs padArgs(EventOf(RoutedEventId::RawPadInput));
  Tovi::InputElement::RaiseEvent(padArgs, &desktop_);
  EXPECT_EQ(pad.Get(), 1);
  struct Case {
    const char* name;
    const char* text;
    int raised;
  };
  const Case cases[] = {{"a single return", "\r", 0},
                        {"a single line feed", "\n", 0},
                        {"a letter", "a", 1},
                        {"a line break pair", "\r\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = text.Get();
    const int previewBefore = previewText.Get();
    Tovi::Input::TextInputEventArgs args(EventOf(RoutedEventId::TextComposition), Utf8String(c.text));
    Tovi::InputElement::RaiseEvent(args, &desktop_);
    EXPECT_EQ(text.Get() - before, c.raised);
    EXPECT_EQ(previewText.Get() - previewBefore, c.raised);
  }
  Release(window, control);
}

TEST_F(DesktopWindowTest, HitTestsAskTheWindowsFromTheHighestKey) {
  Window lower;
  Window upper;
  Place(lower, 0, 0, 100, 100);
  Place(upper, 0, 0, 100, 100);
  lower.SetToviModalOrder(1.0f);
  upper.SetToviModalOrder(2.0f);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &upper);
  lower.SetToviModalOrder(3.0f);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &lower);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{500, 500}), &desktop_) << "no window: the desktop itself";
  ASSERT_EQ(desktop_.GetWindowOrder().size(), 2U);
  {
    // A window gone from the desktop is no longer asked.
    Window top;
    Place(top, 0, 0, 100, 100);
    top.SetToviModalOrder(4.0f);
    EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &top);
  }
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &lower);
  desktop_.RemoveWindow(lower);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &upper);
}

TEST_F(DesktopWindowTest, WindowsOfEqualKeysAreAllKept) {
  Window first;
  Window second;
  Place(first, 0, 0, 100, 100);
  Place(second, 0, 0, 100, 100);
  EXPECT_EQ(desktop_.GetWindowOrder().size(), 2U);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &second) << "the one entered last first";
}

TEST_F(DesktopWindowTest, AWindowTakesThePointerOnlyInsideItsRectangle) {
  Window window;
  ProbeElement outside;
  Place(window, 0, 0, 100, 100);
  Hold(window, outside);
  outside.SetWidth(50);
  outside.SetHeight(50);
  outside.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  outside.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  outside.SetMargin(Tovi::Thickness{120, 0, 0, 0});
  Arrange(window);
  ASSERT_FLOAT_EQ(outside.GetVisualOffset().x, 120.0f);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{130, 10}), &desktop_) << "beyond the window's edge";
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{90, 10}), &window);
  Release(window, outside);
}

TEST_F(DesktopWindowTest, AModalWindowBlocksTheWindowsBelowIt) {
  Window below;
  Window modal;
  Place(below, 0, 0, 300, 300);
  Place(modal, 400, 0, 100, 100);
  modal.SetToviModalOrder(1.0f);
  modal.SetIsModal(true);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), nullptr) << "stopped: not even the desktop";
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{450, 50}), &modal);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{700, 700}), &desktop_) << "nothing below the point stops it";
  modal.SetIsModal(false);
  EXPECT_EQ(desktop_.InputHitTest(Tovi::Point{50, 50}), &below);
}

TEST_F(DesktopWindowTest, RawMouseDragsAndResizesAWindow) {
  Window window;
  Place(window, 0, 0, 200, 100);
  ButtonPointerDouble pointer;
  pointer.Tick(50, 50, 1);
  RaiseMouse(pointer);
  ASSERT_TRUE(window.IsDragging());
  pointer.Tick(60, 55);
  RaiseMouse(pointer);
  EXPECT_FLOAT_EQ(window.GetLeft(), 10.0f);
  EXPECT_FLOAT_EQ(window.GetTop(), 5.0f);
  pointer.Tick(60, 55, 0, 1);
  RaiseMouse(pointer);
  EXPECT_FALSE(window.IsDragging());
  EXPECT_FALSE(window.IsMouseCaptured());

  EXPECT_TRUE(window.IsArrangeQueued()) << "a drag moves the window at the next arrangement";
  Arrange(window);
  EXPECT_FLOAT_EQ(window.GetVisualOffset().x, 10.0f);
  const float right = window.GetLeft() + 200.0f;
  pointer.Tick(window.GetLeft() + 198.0f, 80, 1);
  RaiseMouse(pointer);
  ASSERT_EQ(window.GetResizeEdges(), Window::kEdgeRight)
      << window.GetVisualOffset().x << "," << window.GetVisualOffset().y << " left " << window.GetLeft()
      << " dragging " << window.IsDragging() << " w " << window.GetActualWidth();
  pointer.Tick(window.GetLeft() + 218.0f, 80);
  RaiseMouse(pointer);
  EXPECT_FLOAT_EQ(window.GetWidth(), 220.0f);
  EXPECT_FLOAT_EQ(window.GetLeft() + 200.0f, right) << "a right-edge resize keeps Left";
  pointer.Tick(window.GetLeft() + 218.0f, 80, 0, 1);
  RaiseMouse(pointer);
  EXPECT_EQ(window.GetResizeEdges(), 0U);
}

TEST_F(DesktopWindowTest, MouseUseShowsThePointerAndHidesTheAnchor) {
  desktop_.Initialize();
  Window window;
  Place(window, 0, 0, 100, 100);
  Tovi::Input::MouseElement* mouse = DesktopWindow::GetMouseElement();
  Tovi::Input::AnchorElement* anchor = DesktopWindow::GetAnchorElement();
  ASSERT_NE(mouse, nullptr);
  ASSERT_NE(anchor, nullptr);
  struct Case {
    const char* name;
    float x;
    std::uint32_t press;
    std::uint32_t release;
    bool wheel;
    bool pointerShown;
  };
  const Case cases[] = {
      {"a move", 10, 0, 0, false, true},   {"nothing new", 10, 0, 0, false, false},
      {"a press", 10, 1, 0, false, true},  {"a release", 10, 0, 1, false, true},
      {"the wheel", 10, 0, 0, true, true},
  };
  ButtonPointerDouble pointer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mouse->SetVisibility(Tovi::Visibility::Collapsed);
    anchor->SetVisibility(Tovi::Visibility::Visible);
    if (c.wheel) {
      // The wheel tunnels from the desktop towards the element under the pointer.
      Tovi::RoutedEventArgs wheel(EventOf(RoutedEventId::PreviewMouseWheel));
      Tovi::InputElement::RaiseEvent(wheel, &window);
    } else {
      pointer.Tick(c.x, 10, c.press, c.release);
      RaiseMouse(pointer);
    }
    EXPECT_EQ(mouse->GetVisibility() == Tovi::Visibility::Visible, c.pointerShown);
    EXPECT_EQ(anchor->GetVisibility() == Tovi::Visibility::Collapsed, c.pointerShown);
  }
}

TEST_F(DesktopWindowTest, MouseUpOnlyWherePreviewMouseUpArrived) {
  Window below;
  Window modal;
  Place(below, 0, 0, 300, 300);
  Place(modal, 400, 0, 100, 100);
  modal.SetToviModalOrder(1.0f);
  EventCounter belowUp(below, RoutedEventId::MouseUp);
  EventCounter rootUp(desktop_, RoutedEventId::MouseUp);
  struct Case {
    const char* name;
    bool modal;
    int belowUps;
    int rootUps;
  };
  const Case cases[] = {{"the window under the pointer", false, 1, 1},
                        {"blocked by a modal window", true, 0, 0}};
  ButtonPointerDouble pointer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modal.SetIsModal(c.modal);
    const int belowBefore = belowUp.Get();
    const int rootBefore = rootUp.Get();
    pointer.Tick(50, 50, 0, 1);
    RaiseMouse(pointer);
    EXPECT_EQ(belowUp.Get() - belowBefore, c.belowUps);
    EXPECT_EQ(rootUp.Get() - rootBefore, c.rootUps);
    pointer.Tick(60, 60);
  }
}

TEST_F(DesktopWindowTest, UpdateArrangesTheWindowsAndTellsTheMovedOnes) {
  desktop_.SetLogicalSize(800, 600);
  Window window;
  Place(window, 0, 0, 100, 100);
  EventCounter moved(window, RoutedEventId::LocationChanged);
  window.SetLeft(30.0f);
  desktop_.Update(0.0f);
  EXPECT_EQ(moved.Get(), 1);
  EXPECT_FLOAT_EQ(window.GetVisualOffset().x, 30.0f);
  desktop_.Update(0.0f);
  EXPECT_EQ(moved.Get(), 1) << "told once";
}

TEST_F(DesktopWindowTest, MarkupChildrenAndShownChildren) {
  // Through the markup reader's view of the desktop.
  Tovi::Markup::IAddChild& markup = desktop_;
  ProbeElement first;
  EXPECT_TRUE(markup.AddChild(&first));
  EXPECT_EQ(first.GetVisualParent(), &desktop_);
  EXPECT_EQ(first.GetLogicalParent(), &desktop_);
  EXPECT_TRUE(first.IsDeleteOnRelease()) << "a markup child goes with the desktop's release";
  ProbeElement shown;
  markup.AddChildUnowned(&shown);
  EXPECT_EQ(shown.GetVisualParent(), &desktop_);
  EXPECT_EQ(shown.GetLogicalParent(), &desktop_);
  EXPECT_FALSE(shown.IsDeleteOnRelease());
  EXPECT_FALSE(markup.AddChild(nullptr));
  markup.AddChildUnowned(nullptr);
  for (ProbeElement* element : {&first, &shown}) {
    desktop_.RemoveLogicalChild(*element);
    desktop_.RemoveVisualChild(*element);
  }
}

TEST_F(DesktopWindowTest, AMarkupChildOfADesktopInsideAnotherElementIsDeclinedAndLeftAlone) {
  // Only the top of the visual tree deletes its markup children: one below
  // another element declines, so the element stays with whoever handed it.
  ProbeElement holder;
  holder.AddVisualChild(desktop_);
  Tovi::Markup::IAddChild& markup = desktop_;
  ProbeElement declined;
  EXPECT_FALSE(markup.AddChild(&declined));
  EXPECT_EQ(declined.GetVisualParent(), nullptr);
  EXPECT_EQ(declined.GetLogicalParent(), nullptr) << "not even a logical child nobody deletes";
  EXPECT_FALSE(declined.IsDeleteOnRelease());
  holder.RemoveVisualChild(desktop_);
}

TEST_F(DesktopWindowTest, TheDesktopIgnoresCloseMoveAndResize) {
  desktop_.SetLogicalSize(800, 600);
  const char* const commands[] = {"ApplicationCommands.Close", "ApplicationCommands.MoveWindow",
                                  "ApplicationCommands.ResizeWindow"};
  for (const char* name : commands) {
    SCOPED_TRACE(name);
    FakeCommand command(name, "2");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = &desktop_;
    desktop_.InvokeEvent(args);
    EXPECT_TRUE(args.IsHandled());
    EXPECT_TRUE(desktop_.IsAlive());
    EXPECT_FLOAT_EQ(desktop_.GetLeft(), 0.0f);
    EXPECT_FLOAT_EQ(desktop_.GetWidth(), 800.0f);
  }
}

TEST_F(DesktopWindowTest, TheHostHookGetsTheRawEventAndTheViewport) {
  class HookedDesktop final : public DesktopWindow {
   public:
    class Hook final : public Tovi::Controls::DesktopHostHook {
     public:
      void OnRawEvent(Tovi::RoutedEventArgs&, const Tovi::RectTemplate<float>& viewport) override {
        seen.push_back(viewport);
      }
      std::vector<Tovi::RectTemplate<float>> seen;
    };
    Hook hook;

   protected:
    Tovi::Controls::DesktopHostHook* GetHostHook() override { return &hook; }
  };
  Tovi::RoutedEventArgs raw(EventOf(RoutedEventId::CandidateInput));
  Tovi::InputElement::RaiseEvent(raw, &desktop_);  // the plain desktop has no hook: nothing happens
  HookedDesktop hooked;
  hooked.SetViewport(Tovi::RectTemplate<float>{1, 2, 3, 4});
  Tovi::RoutedEventArgs again(EventOf(RoutedEventId::CandidateInput));
  Tovi::InputElement::RaiseEvent(again, &hooked);
  ASSERT_EQ(hooked.hook.seen.size(), 1U);
  EXPECT_FLOAT_EQ(hooked.hook.seen[0].width, 3.0f);
}

// The teardown runs in a child process: the toolkit stays shut down
// afterwards, which the other tests of this program must not see.
TEST(DesktopWindowLoaderTest, TheMarkupLoaderAndItsFrameStepLiveAsLongAsTheDesktop) {
  RoutedEventsInstalled events;
  ASSERT_EQ(Tovi::Markup::XamlReaderAsync::Get(), nullptr);
  {
    DesktopWindow desktop;
    EXPECT_NE(Tovi::Markup::XamlReaderAsync::Get(), nullptr);
    EXPECT_TRUE(static_cast<bool>(Tovi::InstallThreadContext().GetFramePassHooks().deliverLoadedMarkup));
  }
  EXPECT_EQ(Tovi::Markup::XamlReaderAsync::Get(), nullptr);
  EXPECT_FALSE(static_cast<bool>(Tovi::InstallThreadContext().GetFramePassHooks().deliverLoadedMarkup));
}

TEST(DesktopWindowShutdownTest, ShutdownTearsTheToolkitDownFromTheDesktop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RoutedEventsInstalled events;
        DesktopWindow desktop;
        desktop.Initialize();
        const bool made = DesktopWindow::GetMouseElement() != nullptr;
        desktop.Shutdown();
        const bool ok = made && Tovi::IsShuttingDown() && DesktopWindow::GetMouseElement() == nullptr &&
                        DesktopWindow::GetAnchorElement() == nullptr;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An element below the desktop keeps its layout scale between asks and sees
// the desktop's new factors, and their reset, at the next ask.
TEST(DesktopWindowScaleTest, AnElementsLayoutScaleFollowsTheDesktopFactors) {
  RoutedEventsInstalled events;
  {
    DesktopWindow desktop;
    Tovi::Test::ProbeElement middle;
    Tovi::Test::ProbeElement inner;
    desktop.AddLogicalChild(middle);
    middle.AddLogicalChild(inner);
    EXPECT_FLOAT_EQ(inner.GetLayoutScale(), 1.0f);
    desktop.SetLayoutScale(2.0f, 1.6f, 2.0f);
    EXPECT_FLOAT_EQ(inner.GetLayoutScale(), 2.0f);
    EXPECT_FLOAT_EQ(middle.GetLayoutScale(), 2.0f);
    DesktopState::Get().Reset();
    EXPECT_FLOAT_EQ(inner.GetLayoutScale(), 1.0f);
    desktop.RemoveLogicalChild(middle);
  }
  DesktopState::Get().Reset();
}

// A new display scale has the host make every font again; the same factors
// again do not.
TEST(DesktopWindowScaleTest, ANewScaleRecreatesTheHostFonts) {
  RoutedEventsInstalled events;
  Tovi::Test::FixedAdvanceFontHost host;
  {
    DesktopWindow desktop;
    const Tovi::Media::FontFamily family(2, 18);
    family.Attach();
    ASSERT_EQ(host.created, 1);
    desktop.SetLayoutScale(2.0f, 1.6f, 2.0f);
    EXPECT_EQ(host.created, 2);
    EXPECT_EQ(host.released, 1);
    desktop.SetLayoutScale(2.0f, 1.6f, 2.0f);
    EXPECT_EQ(host.created, 2);
    EXPECT_NE(family.GetHostFont(), nullptr);
  }
  DesktopState::Get().Reset();
}

// The logical size follows the layout scale: the desktop's own until it has
// a drawing context, then the factors it handed to the process.
TEST(DesktopWindowScaleTest, LogicalSizeOverTheLayoutScale) {
  Tovi::InstallThreadContext();
  Tovi::Test::CallLog log;
  Tovi::Test::ContextHost host(log);
  {
    DesktopWindow desktop;
    desktop.SetToviLayoutScale(2.0f);
    desktop.SetLogicalSize(1280, 720);
    EXPECT_FLOAT_EQ(desktop.GetWidth(), 640.0f);
    EXPECT_FLOAT_EQ(desktop.GetHeight(), 360.0f);
    ASSERT_NE(desktop.GetDrawingContext(), nullptr);
    EXPECT_FLOAT_EQ(DesktopState::Get().scaleFactors[0], 2.0f);
    EXPECT_FLOAT_EQ(DesktopState::Get().scaleFactors[1], 1.6f);
    const Tovi::DrawingContext::LayoutScale& handed = desktop.GetDrawingContext()->GetLayoutScale();
    EXPECT_FLOAT_EQ(handed[0], 1.6f);
    EXPECT_FLOAT_EQ(handed[1], 2.0f);
    desktop.SetLogicalSize(1280, 720);
    EXPECT_FLOAT_EQ(desktop.GetWidth(), 320.0f);
    EXPECT_FLOAT_EQ(desktop.GetHeight(), 180.0f);
  }
  DesktopState::Get().Reset();
}

}  // namespace
