#pragma once

namespace Tovi::Input {

// An input device (keyboard, mouse, pad); the devices are owned by the
// application.
class InputDevice {
 public:
  InputDevice() = default;
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;
  virtual ~InputDevice() = default;
};

}  // namespace Tovi::Input
