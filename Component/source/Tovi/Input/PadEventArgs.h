#pragma once

#include <cstdint>

#include "Component/source/Tovi/RoutedEventArgs.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {

class PadDevice;

// One pad event: the device's sticks and button masks read when the event
// is built, and two working masks that the gestures consume, so that a
// second gesture on the same buttons does not fire for the same event.
struct PadEventArgs : Tovi::PadEventArgs {
  // Reads the eight values from the device (sticks, then the four masks).
  PadEventArgs(PadDevice& device, std::int32_t pad, void* data);

  // Clears the buttons from the unconsumed released mask (release
  // gestures) or the unconsumed state mask; once both are empty the event
  // is handled, so routing stops.
  void Consume(std::uint32_t buttons, bool released);

  // "PadEventArgs:ButtonState=%x,ButtonPressed=%x,..." with the four masks
  // and the four stick values.
  Yorb::Misc::Utf8String ToString() const;

  PadDevice* device;
  std::int32_t pad;
  std::int32_t axisLX;
  std::int32_t axisLY;
  std::int32_t axisRX;
  std::int32_t axisRY;
  std::uint32_t buttonState;
  std::uint32_t buttonPressed;
  std::uint32_t buttonRepeat;
  std::uint32_t buttonReleased;
  void* data;
  std::uint32_t unconsumedState;
  std::uint32_t unconsumedReleased;
};

}  // namespace Tovi::Input
