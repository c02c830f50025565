#pragma once

// Base of the input devices: it keeps, for the whole process, the instance
// and main window of the last device made and the one DirectInput interface
// the pads are found through. The interface is made with the first device and
// released with the last one.

#include <cstdint>

#include "platform/Input/DirectInput.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Input {

class InputDevice : private Misc::NonCopyable {
 public:
  explicit InputDevice(const ApplicationWindowInfo* info);
  virtual ~InputDevice();

  // Null when DirectInput could not be made.
  static Platform::Input::IDirectInput8A* GetDirectInput();
  static Platform::HWND GetMainWindow();
  static Platform::HINSTANCE GetInstance();
  static std::int32_t GetLiveCount();
};

}  // namespace Yorb::Input
