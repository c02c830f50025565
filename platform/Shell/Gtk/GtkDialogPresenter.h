#pragma once

// Dialogs on a real screen through GTK 3. The presenter mirrors a running
// dialog's controls into a GTK window (buttons, group boxes, radio buttons,
// check boxes, read-only text, drop-down lists and bitmap pictures at their
// template positions) and hands the user's clicks and choices back to the
// dialog as ClickDlgItem, SelectDlgItemEntry and WM_CLOSE.
//
// When a report file is named, the presenter appends, once a dialog's window
// has been drawn on the screen, "shown <id> <width>x<height>" and the texts
// the GTK widgets carry ("text <control id>=<text>", 0 for the caption;
// "list <control id>=<entry>|..."), so a test can check what a person sees.

#include <memory>
#include <string>

#include "platform/Kernel/Debug.h"
#include "platform/Shell/DialogPresenter.h"

namespace Platform {

// Null when GTK cannot open a display.
std::shared_ptr<DialogPresenter> CreateGtkDialogPresenter(const std::string& reportPath);

// Message boxes as GTK message dialogs (for SetMessageBoxPresenter); call it
// once CreateGtkDialogPresenter has opened the display. A box shown is
// reported as "shown message" followed by "message=<text>" (line breaks
// written as \r and \n).
MessageBoxPresenter CreateGtkMessageBoxPresenter(const std::string& reportPath);

}  // namespace Platform
