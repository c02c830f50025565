#pragma once

// The main window's procedure, the modal-loop timer and the pump hook.

#include "platform/Shell/ShellTypes.h"

namespace Application::Main {

Platform::LRESULT MainWindowProc(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                 Platform::LPARAM lParam);
// Runs one pump step of the current shell object, if any.
void ModalLoopTimerProc(Platform::HWND window, Platform::UINT message, Platform::UINT_PTR id,
                        Platform::DWORD time);
// Main::Pump on the current shell object, or false when there is none.
bool PumpCurrentMain();

}  // namespace Application::Main
