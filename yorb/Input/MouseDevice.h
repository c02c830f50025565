#pragma once

// The mouse of the main window: its own window procedure in front of the
// window's collects button and wheel messages into the process's one
// MouseState while the main window is active; Update reads the cursor and
// the button repeats.

#include "platform/Shell/ShellTypes.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Input/DeviceInterfaces.h"
#include "yorb/Input/MouseState.h"
#include "yorb/Input/RepeatCounter.h"

namespace Yorb::Input {

class MouseDevice : public MouseDeviceInterface, public RepeatCounter {
 public:
  static constexpr std::int32_t kButtons = 3;

  explicit MouseDevice(const ApplicationWindowInfo* info);
  ~MouseDevice() override;

  bool Initialize() override;
  void Update() override;
  // Puts the window procedure back that Initialize replaced.
  void Finalize() override;
  MouseState* GetState() override;
  void Clear() override;

  // The state change of one message (the procedure's work, without the
  // active-window check).
  static void HandleMessage(Platform::UINT message, Platform::WPARAM wParam);
  static MouseState& SharedState();
  // The wheel movement not yet worth a notch.
  static std::int32_t GetWheelRemainder();

 private:
  static Platform::LRESULT Procedure(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                     Platform::LPARAM lParam);

  const ApplicationWindowInfo* info_;
};

}  // namespace Yorb::Input
