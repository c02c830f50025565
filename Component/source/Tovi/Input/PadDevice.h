#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/InputDevice.h"

namespace Tovi::Input {

// The pad as the toolkit sees it; the application implements it and raises
// the pad events from its state.
class PadDevice : public InputDevice {
 public:
  PadDevice() = default;

  // Raises the pad event for one pad.
  virtual void RaisePadEvent(std::int32_t pad, bool flag) = 0;
  // Stick positions.
  virtual std::int32_t GetAxisLX() const = 0;
  virtual std::int32_t GetAxisLY() const = 0;
  virtual std::int32_t GetAxisRX() const = 0;
  virtual std::int32_t GetAxisRY() const = 0;
  // Button masks (the pad action bits): held, newly pressed, auto-repeated
  // and released in this event.
  virtual std::uint32_t GetButtonState() const = 0;
  virtual std::uint32_t GetButtonPressed() const = 0;
  virtual std::uint32_t GetButtonRepeat() const = 0;
  virtual std::uint32_t GetButtonReleased() const = 0;
};

}  // namespace Tovi::Input
