#pragma once

// The layout system's creation and destruction with the core's own objects
// (the system, the default object factory and world); the process-wide
// holders they fill are the interfaces' (src/Lay/Interfaces/LayoutGlobals.h),
// which the library and the kinds use without the core.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutGlobals.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API {

using InitRoutine = bool (*)(void* argument);
using FinalRoutine = bool (*)(std::intptr_t argument);

// `initRoutine(arg)` (the core defaults when null); -1 when it answers false
// (nothing else happens), else a new LayoutSystem replaces the global (null
// when memory runs out) and 0.
int CreateLayoutSystem(InitRoutine initRoutine, void* arg);
// Destroys the layout system, then `finalRoutine(0)` (the core tear-down
// when null); 0 when it answers true, -1 otherwise.
int DestroyLayoutSystem(FinalRoutine finalRoutine);

// The core's own base set-up and tear-down: an object factory and a layout
// world (no external object manager, no display manager). The library's
// start-up (InitializeLayoutDefaults) makes the full set.
bool InitializeLayoutCoreDefaults(void* argument);
bool FinalizeLayoutCoreDefaults(std::intptr_t argument);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API
