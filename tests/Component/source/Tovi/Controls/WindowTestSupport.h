#pragma once

// Doubles for the window's tests: a desktop that takes shown windows as its
// children and records their order, a mouse device at a set position and a
// host whose modal steps the test scripts.

#include <functional>
#include <map>
#include <utility>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::Test {

// The desktop of a test: the search root, the thread's input root and the
// process's desktop; a shown window becomes its logical, visual and input
// child.
class DesktopDouble final : public Tovi::Controls::Window {
 public:
  DesktopDouble() {
    Tovi::Controls::DesktopState::Get().desktop = this;
    Tovi::Controls::DesktopState::Get().desktopExists = true;
    Tovi::InputElement::SetThreadDesktop(this);
  }
  ~DesktopDouble() override {
    Tovi::InputElement::SetThreadDesktop(nullptr);
    Tovi::Controls::DesktopState::Get().Reset();
  }

  bool IsSearchRoot() const override { return true; }
  void AddWindowChild(Tovi::Controls::Window& window) override {
    if (window.GetLogicalParent() == this) {
      return;
    }
    AddLogicalChild(window);
    AddVisualChild(window);
    AddInputChild(&window);
  }
  void EnterWindowOrder(Tovi::Controls::Window& window, float order) override { order_[&window] = order; }
  void LeaveWindowOrder(Tovi::Controls::Window& window) override { order_.erase(&window); }

  const std::map<Tovi::Controls::Window*, float>& GetOrder() const { return order_; }

 private:
  std::map<Tovi::Controls::Window*, float> order_;
};

// A mouse whose desktop position the test sets.
class PointerDouble final : public Tovi::Input::MouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t) const override { return 0; }
  std::int32_t GetClickCount(std::uint32_t) const override { return 1; }
  std::int32_t GetWheelDelta() const override { return 0; }
  Tovi::Point GetDesktopPosition() const override { return position; }

  Tovi::Point position{};
};

// A host whose modal steps run the test's script; each step is counted and
// the script answers whether the loop goes on.
class ModalHost final : public NullToviHost {
 public:
  bool RunModalStep() override {
    ++steps;
    return step ? step(steps) : false;
  }

  int steps = 0;
  std::function<bool(int)> step;
};

}  // namespace Tovi::Test

namespace Tovi::Test {

inline const Tovi::RoutedEvent* EventOf(Tovi::RoutedEventId id) {
  return Tovi::RoutedEvents::Get(id);
}

// A handler that runs a function.
class FunctionDelegate final : public Tovi::Delegate {
 public:
  explicit FunctionDelegate(std::function<void(Tovi::RoutedEventArgs&)> run) : run_(std::move(run)) {}
  void Invoke(Tovi::Object*, Tovi::RoutedEventArgs& args) override { run_(args); }

 private:
  std::function<void(Tovi::RoutedEventArgs&)> run_;
};

}  // namespace Tovi::Test

namespace Tovi::Test {

// A mouse that also reports the buttons pressed, released and repeating in
// the current tick, as the host's device does for the desktop.
class ButtonPointerDouble final : public Tovi::Controls::DesktopMouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t mask) const override { return held & mask; }
  std::int32_t GetClickCount(std::uint32_t) const override { return 1; }
  std::int32_t GetWheelDelta() const override { return 0; }
  Tovi::Point GetDesktopPosition() const override { return position; }
  std::uint32_t GetPressedButtons(std::uint32_t mask) const override { return pressed & mask; }
  std::uint32_t GetReleasedButtons(std::uint32_t mask) const override { return released & mask; }
  std::uint32_t GetRepeatingButtons(std::uint32_t mask) const override { return repeating & mask; }

  // One tick: the position and the button changes, held buttons following.
  void Tick(float x, float y, std::uint32_t press = 0, std::uint32_t release = 0) {
    position = Tovi::Point{x, y};
    pressed = press;
    released = release;
    repeating = 0;
    held = (held | press) & ~release;
  }

  Tovi::Point position{};
  std::uint32_t held = 0;
  std::uint32_t pressed = 0;
  std::uint32_t released = 0;
  std::uint32_t repeating = 0;
};

}  // namespace Tovi::Test
