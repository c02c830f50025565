#pragma once

// The input-method calls (IMM32). No input method runs here yet: a window has
// no input context, so the open state can be neither read nor set. The first
// call says so once through the debugger output. (ImmGetVirtualKey is in
// Window.h, with the key seam tests use.)

#include "platform/Shell/ShellTypes.h"

namespace Platform {

struct HIMC__;
using HIMC = HIMC__*;

// Null: the window has no input context.
HIMC ImmGetContext(HWND window);
// FALSE: there is no context to give back.
BOOL ImmReleaseContext(HWND window, HIMC context);
// FALSE: no input method is open.
BOOL ImmGetOpenStatus(HIMC context);
// FALSE: there is no input method to open or close.
BOOL ImmSetOpenStatus(HIMC context, BOOL open);

}  // namespace Platform
