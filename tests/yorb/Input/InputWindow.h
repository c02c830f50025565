#pragma once

// A headless main window made active, for the device hooks.

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "yorb/Input/ApplicationWindowInfo.h"

namespace Yorb::Input::input_window {

inline Platform::LRESULT PlainProcedure(Platform::HWND window, Platform::UINT message,
                                        Platform::WPARAM wParam, Platform::LPARAM lParam) {
  return Platform::DefWindowProcA(window, message, wParam, lParam);
}

class InputWindow {
 public:
  InputWindow() {
    Platform::ResetWindowSystem();
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &PlainProcedure;
    windowClass.lpszClassName = "InputTestWindow";
    Platform::RegisterClassExA(&windowClass);
    info.window = Platform::CreateWindowExA(0, "InputTestWindow", "input", Platform::WS_OVERLAPPEDWINDOW, 100,
                                            50, 640, 480, nullptr, nullptr, nullptr, nullptr);
    Platform::ShowWindow(info.window, Platform::SW_SHOW);
    Platform::SetActiveWindow(info.window);
  }
  ~InputWindow() {
    Platform::DestroyWindow(info.window);
    Platform::ResetWindowSystem();
  }
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  Platform::LRESULT Send(Platform::UINT message, Platform::WPARAM wParam, Platform::LPARAM lParam = 0) const {
    return Platform::SendMessageA(info.window, message, wParam, lParam);
  }

  ApplicationWindowInfo info;
};

}  // namespace Yorb::Input::input_window
