#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Controls {

// A mouse device that also tells which buttons changed this tick; the
// desktop asks it for the presses, releases and repeats it turns into
// button events. A plain mouse device reports no button changes.
class DesktopMouseDevice : public Input::MouseDevice {
 public:
  virtual std::uint32_t GetPressedButtons(std::uint32_t mask) const = 0;
  virtual std::uint32_t GetReleasedButtons(std::uint32_t mask) const = 0;
  virtual std::uint32_t GetRepeatingButtons(std::uint32_t mask) const = 0;
};

// The raw mouse event the input adapter raises at the desktop: the device
// and the tick's time stamp.
struct RawMouseEventArgs : Input::MouseInputEventArgs {
  RawMouseEventArgs(const RoutedEvent* event, const Input::MouseDevice& source, std::uint32_t stamp)
      : Input::MouseInputEventArgs(event, source, 0, 0.0f, 0.0f), time(stamp) {}

  std::uint32_t time;
};

// A button event the desktop raises: the device and time, the button that
// changed, the state given, and the device's current state and repeat
// indication of that button.
struct MouseButtonInputEventArgs : MouseButtonEventArgs {
  MouseButtonInputEventArgs(const RoutedEvent* event, const Input::MouseDevice& source, std::uint32_t stamp,
                            std::int32_t button, bool state)
      : MouseButtonEventArgs(event), device(&source), time(stamp), pressed(state) {
    changedButton = button;
    const auto mask = static_cast<std::uint32_t>(button);
    isDown = source.GetButtonFlags(mask) != 0;
    clickCount = source.GetClickCount(mask);
    if (const auto* changes = dynamic_cast<const DesktopMouseDevice*>(&source)) {
      isRepeat = changes->GetRepeatingButtons(mask) != 0;
    }
  }

  const Input::MouseDevice* device;
  std::uint32_t time;
  bool pressed;
  bool isDown = false;
  bool isRepeat = false;
};

}  // namespace Tovi::Controls
