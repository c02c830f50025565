#include "yorb/Input/InputDevice.h"

namespace Yorb::Input {

namespace {

// Process-wide: the devices share one interface and one main window.
struct InputDeviceShared {
  Platform::HINSTANCE instance = nullptr;
  Platform::HWND window = nullptr;
  Platform::Input::IDirectInput8A* directInput = nullptr;
  std::int32_t live = 0;
};

InputDeviceShared& Shared() {
  static InputDeviceShared shared;
  return shared;
}

}  // namespace

InputDevice::InputDevice(const ApplicationWindowInfo* info) {
  InputDeviceShared& shared = Shared();
  if (info != nullptr) {
    shared.instance = info->instance;
    shared.window = info->window;
  }
  if (shared.directInput == nullptr) {
    void* created = nullptr;
    if (Platform::Succeeded(
            Platform::Input::DirectInput8Create(shared.instance, Platform::Input::DIRECTINPUT_VERSION_0800,
                                                Platform::Input::IID_IDirectInput8A, &created, nullptr)))
      shared.directInput = static_cast<Platform::Input::IDirectInput8A*>(created);
  }
  ++shared.live;
}

InputDevice::~InputDevice() {
  InputDeviceShared& shared = Shared();
  if (--shared.live == 0 && shared.directInput != nullptr) {
    shared.directInput->Release();
    shared.directInput = nullptr;
  }
}

Platform::Input::IDirectInput8A* InputDevice::GetDirectInput() {
  return Shared().directInput;
}

Platform::HWND InputDevice::GetMainWindow() {
  return Shared().window;
}

Platform::HINSTANCE InputDevice::GetInstance() {
  return Shared().instance;
}

std::int32_t InputDevice::GetLiveCount() {
  return Shared().live;
}

}  // namespace Yorb::Input
