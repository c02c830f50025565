#pragma once

// Start-up, shutdown and clearing of the layout library: the layout memory
// space, the object factory, the display manager, the world and the external
// object manager, made in that order, published through the layout API's
// globals and released in the reverse order.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel {

// Always true; a singleton that cannot be made stays null.
bool InitializeLayoutLibrary();
bool FinalizeLayoutLibrary();
// Releases what the external managers hold, destroys every layout and gives
// back free layout memory pages.
void ClearLayoutLibrary();

// The two as the layout system's start-up and tear-down routines
// (API::CreateLayoutSystem, API::DestroyLayoutSystem); the argument is unused.
bool InitializeLayoutDefaults(void* argument);
bool FinalizeLayoutDefaults(std::intptr_t argument);

// Whether shutdown reports the blocks still in use (set when the library made
// the layout memory space itself).
bool GetLayoutLeakReportFlag();
void SetLayoutLeakReportFlag(bool on);

}  // namespace YORB::Ulka::Engine::Lay::Parvel
