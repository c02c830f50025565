#include "Component/source/Tovi/Input/PadEventArgs.h"

#include <cstdio>

#include "Component/source/Tovi/Input/PadDevice.h"

namespace Tovi::Input {

PadEventArgs::PadEventArgs(PadDevice& source, std::int32_t padIndex, void* dataBlock)
    : device(&source),
      pad(padIndex),
      axisLX(source.GetAxisLX()),
      axisLY(source.GetAxisLY()),
      axisRX(source.GetAxisRX()),
      axisRY(source.GetAxisRY()),
      buttonState(source.GetButtonState()),
      buttonPressed(source.GetButtonPressed()),
      buttonRepeat(source.GetButtonRepeat()),
      buttonReleased(source.GetButtonReleased()),
      data(dataBlock),
      unconsumedState(buttonState),
      unconsumedReleased(buttonReleased) {}

void PadEventArgs::Consume(std::uint32_t buttons, bool released) {
  if (released) {
    unconsumedReleased &= ~buttons;
  } else {
    unconsumedState &= ~buttons;
  }
  if (unconsumedState == 0 && unconsumedReleased == 0) {
    handled = 1;
  }
}

Yorb::Misc::Utf8String PadEventArgs::ToString() const {
  // Four hexadecimal masks and four decimal numbers fit well within this.
  char text[192];
  std::snprintf(text, sizeof text,
                "PadEventArgs:ButtonState=%x,ButtonPressed=%x,ButtonRepeat=%x,ButtonReleased=%x,AxisLX=%d,"
                "AxisLY=%d,AxisRX=%d,AxisRY=%d",
                buttonState, buttonPressed, buttonRepeat, buttonReleased, axisLX, axisLY, axisRX, axisRY);
  return Yorb::Misc::Utf8String(text);
}

}  // namespace Tovi::Input
