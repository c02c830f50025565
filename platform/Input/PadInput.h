#pragma once

// Switches the pad stand-ins (DirectInput.h, XInput.h, PnpDevices.h) on and
// off. Off, which is how a process starts, they see no pads at all: a
// headless run reads nothing from the machine's joysticks. On, SDL's joystick
// and game-controller subsystems are up and every joystick SDL knows is a pad.
// Main thread only, like SDL's joystick calls.

namespace Platform::Input {

// False when SDL's game-controller subsystem cannot start.
bool EnablePadInput();
void DisablePadInput();
bool IsPadInputEnabled();

}  // namespace Platform::Input
