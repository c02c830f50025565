#pragma once

// Window subclassing of the common controls: a chain of procedures in front
// of a window's own procedure. The newest subclass sees a message first and
// passes it on with DefSubclassProc, which calls the next older subclass and
// finally the window procedure that was in place when the first subclass was
// installed. A subclass is named by its procedure and id; installing the same
// pair again only changes its reference data.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

using SUBCLASSPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 std::uintptr_t referenceData);

// FALSE for an unknown window or a null procedure.
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, std::uintptr_t referenceData);
// FALSE when the pair is not installed. The last removal puts the saved
// window procedure back, unless someone replaced the procedure meanwhile.
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
// Only meaningful inside a subclass procedure: passes the message on.
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The cursor in screen coordinates. With a real window host the host keeps it
// current from its pointer events; headless it stays where SetCursorPos put it.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

}  // namespace Platform
