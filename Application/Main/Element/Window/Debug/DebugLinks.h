#pragma once

#include <cstdint>

#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

// Process-wide state the debug windows share with each other and with the
// tool links; main thread only.

// The scheduler-list file and the list linked to the effect-debug actor;
// both empty when nothing is linked.
Yorb::Misc::Utf8String& LinkedSchedulerListFile();
Yorb::Misc::Utf8String& LinkedSchedulerListName();

// Which lights the cut tool's light commands apply to: 0 all characters and
// backgrounds, 1 all characters, 2 all backgrounds.
std::int32_t GetLightEditTarget();
void SetLightEditTarget(std::int32_t target);

// The resource id text handed to a character's schedule start: 16 bytes,
// zero-filled before each use, so at most 15 bytes of text.
inline constexpr std::size_t kResourceIdBytes = 16;
char (&StartScheduleResourceId())[kResourceIdBytes];

// The first line of "<root>/debug/client/cam/bookmarklist.txt" (line end
// kept), else the folder path; read once and cached (255 bytes at most).
const char* GetCameraBookmarkList(const DebugFolders& folders);
// Empties the cache, so the next call reads the file again.
void ResetCameraBookmarkList();

}  // namespace Application::Main::Element::Window::Debug
