#pragma once

// Start-up, shutdown and clearing of the layout library: the layout memory
// space, the object factory, the display manager, the world and the external
// object manager, made in that order and released in the reverse order.
// The object factory and world classes belong to the layout core, which
// hands their makers in (SetLayoutLibraryMakers); without makers those two
// singletons stay null.

#include "src/Lay/Library/LayoutLibraryGlobals.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

struct LayoutLibraryMakers {
  Layout::ILayoutObjectFactory* (*makeFactory)() = nullptr;
  Layout::ILayoutWorld* (*makeWorld)() = nullptr;
};
void SetLayoutLibraryMakers(const LayoutLibraryMakers& makers);

// Always true; a singleton that cannot be made stays null.
bool InitializeLayoutLibrary();
bool FinalizeLayoutLibrary();
// Releases what the external managers hold, destroys every layout and gives
// back free layout memory pages.
void ClearLayoutLibrary();

// Whether shutdown reports the blocks still in use (set when the library made
// the layout memory space itself).
bool GetLayoutLeakReportFlag();
void SetLayoutLeakReportFlag(bool on);

}  // namespace YORB::Ulka::Engine::Lay::Parvel
