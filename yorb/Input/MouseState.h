#pragma once

// The mouse as collected between two polls.

#include <cstdint>

namespace Yorb::Input {

constexpr std::int32_t kMouseLeft = 1;
constexpr std::int32_t kMouseMiddle = 2;
constexpr std::int32_t kMouseRight = 4;
// One wheel notch.
constexpr std::int32_t kWheelDelta = 120;

struct MouseState {
  std::int32_t x = 0;  // client pixels of the main window, at the last Update
  std::int32_t y = 0;
  std::int32_t wheel = 0;  // whole notches of the latest wheel message, away from the user positive
  std::int32_t held = 0;
  std::int32_t pressed = 0;
  std::int32_t doubleClicked = 0;
  std::int32_t released = 0;
  std::int32_t repeat = 0;

  // Position or wheel differ.
  bool DiffersInPosition(const MouseState& other) const {
    return x != other.x || y != other.y || wheel != other.wheel;
  }
  // Held, pressed, released or repeat differ (double clicks are not compared).
  bool DiffersInButtons(const MouseState& other) const {
    return held != other.held || pressed != other.pressed || released != other.released ||
           repeat != other.repeat;
  }
  // Double-clicked and released stay.
  void Reset() { x = y = wheel = held = pressed = repeat = 0; }
};

}  // namespace Yorb::Input
