#pragma once

// The answer of the management query for the "DeviceID" of every
// "Win32_PNPEntity" that is a pad: one text per SDL joystick, in SDL's device
// order, of the Windows form "HID\VID_vvvv&PID_pppp\..." with "&IG_00" after
// the product id for a game controller (an XInput pad). Empty while pad input
// is off (PadInput.h). The query's connection, proxy and enumeration steps
// collapse into this one call.

#include <string>
#include <vector>

namespace Platform::Input {

std::vector<std::string> QueryPnpEntityDeviceIds();

}  // namespace Platform::Input
