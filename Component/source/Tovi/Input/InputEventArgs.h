#pragma once

#include <cstdint>
#include <utility>

#include "Component/source/Tovi/Input/InputDevice.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Input {

class KeyboardDevice;

// Keyboard input's arguments as a handler that needs the device reads them:
// the keyboard that reported the input and when (0 when the raiser has no
// time, as for a focus change).
struct KeyboardEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;
  KeyboardEventArgs(const RoutedEvent* event, const KeyboardDevice* keyboard, std::uint32_t time)
      : RoutedEventArgs(event), device(keyboard), timestamp(time) {}

  const KeyboardDevice* device = nullptr;
  std::uint32_t timestamp = 0;
};

// One key event as the key gestures read it: the key code, whether the key
// went down or up, and whether the device repeated it (held down).
struct KeyEventArgs : Tovi::KeyEventArgs {
  enum class Kind : std::uint8_t { kPress = 0, kRelease = 1 };

  KeyEventArgs(const RoutedEvent* event, std::int32_t keyCode, Kind pressOrRelease, bool autoRepeat)
      : Tovi::KeyEventArgs(event), key(keyCode), kind(pressOrRelease), isRepeat(autoRepeat) {}

  std::int32_t key;
  Kind kind;
  bool isRepeat;
};

// What the mouse gestures ask of the mouse device: the buttons held now,
// the click count of a button and the wheel's movement. The application's
// mouse device answers.
class MouseDevice : public InputDevice {
 public:
  MouseDevice() = default;

  // The held buttons among `mask` (1 left, 2 middle, 4 right).
  virtual std::uint32_t GetButtonFlags(std::uint32_t mask) const = 0;
  // The clicks counted for the button of `mask` (2 on the second press of a
  // double click).
  virtual std::int32_t GetClickCount(std::uint32_t mask) const = 0;
  virtual std::int32_t GetWheelDelta() const = 0;
  // The pointer in desktop coordinates; a device that does not track one
  // answers the origin.
  virtual Point GetDesktopPosition() const { return Point{}; }
  // The pointer relative to `element`: the desktop position less the visual
  // offsets of the element and its visual ancestors; with no element, the
  // desktop position.
  Point GetPosition(const UIElement* element) const;
};

// One mouse event as the mouse gestures read it: the device, the buttons the
// event reports down and the cursor position.
struct MouseInputEventArgs : Tovi::MouseEventArgs {
  MouseInputEventArgs(const RoutedEvent* event, const MouseDevice& source, std::uint32_t buttonsDown, float x,
                      float y)
      : Tovi::MouseEventArgs(event), device(&source), buttons(buttonsDown), cursorX(x), cursorY(y) {}

  const MouseDevice* device;
  std::uint32_t buttons;
  float cursorX;
  float cursorY;
};

// One text input event as the character gestures read it: the characters
// the keyboard produced (after the modifiers applied), as UTF-8 bytes.
struct TextInputEventArgs : Tovi::TextCompositionEventArgs {
  TextInputEventArgs(const RoutedEvent* event, Yorb::Misc::Utf8String characters)
      : Tovi::TextCompositionEventArgs(event), text(std::move(characters)) {}

  Yorb::Misc::Utf8String text;
};

}  // namespace Tovi::Input
