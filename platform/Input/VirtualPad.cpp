#include "platform/Input/VirtualPad.h"

#include <SDL2/SDL.h>

#include "platform/Input/PadInput.h"

namespace Platform::Input {

VirtualPad::VirtualPad() {
  if (!IsPadInputEnabled()) return;
  deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
  if (deviceIndex_ < 0) return;
  joystick_ = SDL_JoystickOpen(deviceIndex_);
  if (joystick_ == nullptr) {
    SDL_JoystickDetachVirtual(deviceIndex_);
    deviceIndex_ = -1;
  }
}

VirtualPad::~VirtualPad() {
  if (joystick_ != nullptr) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
}

void VirtualPad::SetAxis(int axis, std::int16_t value) {
  if (joystick_ != nullptr && axis >= 0 && axis < kAxes)
    SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(joystick_), axis, value);
}

void VirtualPad::SetButton(int button, bool down) {
  if (joystick_ != nullptr && button >= 0 && button < kButtons)
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0);
}

}  // namespace Platform::Input
