#pragma once

// The keyboard of the main window: a subclass of the window collects key
// and character messages into the process's one KeyboardState; Update adds
// the repeat bits of held keys.

#include "platform/Shell/Subclass.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Input/DeviceInterfaces.h"
#include "yorb/Input/KeyboardState.h"
#include "yorb/Input/RepeatCounter.h"

namespace Yorb::Input {

class KeyboardDevice : public KeyboardDeviceInterface, public RepeatCounter {
 public:
  explicit KeyboardDevice(const ApplicationWindowInfo* info);
  ~KeyboardDevice() override;

  bool Initialize() override;
  void Update() override;
  void Finalize() override;
  KeyboardState* GetState() override;
  void Clear() override;

  // The state changes one message makes (the hook's work, also for callers
  // that feed messages without a window).
  static void HandleMessage(Platform::UINT message, Platform::WPARAM wParam);
  // The process's keyboard state.
  static KeyboardState& SharedState();

 private:
  static Platform::LRESULT Hook(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                Platform::LPARAM lParam, Platform::UINT_PTR id, std::uintptr_t data);

  const ApplicationWindowInfo* info_;
  bool hooked_ = false;
};

}  // namespace Yorb::Input
