#pragma once

// The machine's description (operating system, processor, every display
// adapter) as asked of the DirectX diagnostics provider once at start-up, kept
// for the benchmark's result screen.

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {

struct SystemInfoEntry {
  Yorb::Misc::Utf8String text;  // UTF-8
  std::int32_t width = 0;       // pixels; measured later by the result screen
};

using SystemInfoList = std::vector<SystemInfoEntry>;

// The process-wide list: the operating-system line, the processor line, then
// one line per display adapter; lines that could not be had are left out.
SystemInfoList& GetSystemInfoList();

// Fills the list. True when the provider could be queried (whatever it
// answered); false when COM, the provider or its root container failed.
bool ProbeSystemInfo();

}  // namespace Application::Misc
