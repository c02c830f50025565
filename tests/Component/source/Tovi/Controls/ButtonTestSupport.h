#pragma once

// The buttons' tests: a desktop with a window of 200 by 100 at the origin
// holding the buttons, the host's mouse driven tick by tick through the
// desktop's raw input, and handlers that count or record the button events.

#include <functional>
#include <memory>
#include <string_view>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::Test {

// The thread's context and the routed events, made before the desktop.
struct ButtonEventsInstalled {
  ButtonEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

// Counts the events of one kind an element sees (handled ones too) and
// remembers whether the last one arrived handled.
class ButtonEventCounter {
 public:
  ButtonEventCounter(Tovi::InputElement& element, Tovi::RoutedEventId id) {
    element.AddOwnedHandler(*EventOf(id), new FunctionDelegate([state = state_](Tovi::RoutedEventArgs& args) {
      ++state->count;
      state->lastHandled = args.IsHandled();
    }),
                            true);
  }
  int Count() const { return state_->count; }
  bool LastHandled() const { return state_->lastHandled; }

 private:
  struct State {
    int count = 0;
    bool lastHandled = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

class ButtonDesk {
 public:
  static constexpr float kWindowWidth = 200.0f;
  static constexpr float kWindowHeight = 100.0f;
  // Points inside and outside the window (the desktop's own area).
  static constexpr Tovi::Point kInside{50.0f, 50.0f};
  static constexpr Tovi::Point kOutside{500.0f, 500.0f};

  ButtonDesk() {
    window.SetTemplate(nullptr);
    window.SetSkinPadding(Tovi::Thickness{});
    window.SetWidth(kWindowWidth);
    window.SetHeight(kWindowHeight);
    window.Initialize();
    window.Show(false);
    Arrange();
  }
  ~ButtonDesk() {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  ButtonDesk(const ButtonDesk&) = delete;
  ButtonDesk& operator=(const ButtonDesk&) = delete;

  // The element fills the window: it is the window's logical, visual and
  // input child.
  void Hold(Tovi::FrameworkElement& element) {
    window.AddLogicalChild(element);
    window.AddVisualChild(element);
    window.AddInputChild(&element);
    Arrange();
  }
  void Arrange() {
    window.Measure(Tovi::Size{1000.0f, 1000.0f});
    window.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
  }

  // One tick of the host's mouse.
  void Tick(Tovi::Point at, std::uint32_t press = 0, std::uint32_t release = 0, std::uint32_t repeat = 0) {
    pointer.Tick(at.x, at.y, press, release);
    pointer.repeating = repeat;
    Tovi::Controls::RawMouseEventArgs args(EventOf(Tovi::RoutedEventId::RawMouseInput), pointer, 0);
    Tovi::InputElement::RaiseEvent(args, &desktop);
  }

  ButtonEventsInstalled events;
  ModalHost host;
  Tovi::Controls::DesktopWindow desktop;
  Tovi::Controls::Window window;
  ButtonPointerDouble pointer;
};

}  // namespace Tovi::Test
