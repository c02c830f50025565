#pragma once

// The toolkit as the script layer asks it: routed commands by name, the
// names of the focused element and of its top-level window, the mouse
// position and the screen set-up. No state of their own; main thread only.

#include <utility>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::InterfaceToTovi {

// Whether a routed command of that name is registered.
bool HasCommand(const Yorb::Misc::Utf8String& name);
// Registers the command when none of that name is; true exactly when it
// was made here.
bool EnsureCommand(const Yorb::Misc::Utf8String& name);
// Drops one use of the command of that name (deleted with its last use).
void ReleaseCommand(const Yorb::Misc::Utf8String& name);
// "Name" of the keyboard-focused element; empty when nothing has focus.
Yorb::Misc::Utf8String GetFocusedElementName();
// "Name" of the element directly under the desktop root that holds the
// keyboard focus; empty when nothing has focus or it is not under the
// desktop.
Yorb::Misc::Utf8String GetFocusedWindowName();
// The toolkit's mouse position; (0, 0) without a mouse element.
std::pair<float, float> GetMousePosition();
// The screen set-up: the three values become the toolkit's process-wide
// scale factors (layout, skin, margin), and the desktop remakes its fonts,
// resizes and lays itself out again. False (nothing changed) without a
// desktop.
bool SetScreenMetrics(float layout, float skin, float margin);

}  // namespace Application::Lua::InterfaceToTovi
