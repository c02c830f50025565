#pragma once

// What the application hands every input device and the text service: the
// module instance and the main window whose messages the devices watch.

#include "platform/Shell/ShellTypes.h"

namespace Yorb::Input {

struct ApplicationWindowInfo {
  Platform::HINSTANCE instance = nullptr;
  Platform::HWND window = nullptr;
};

}  // namespace Yorb::Input
