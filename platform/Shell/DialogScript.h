#pragma once

// A dialog driver that plays a written script, so a program can be run
// headless with its dialogs answered (tests, scripted runs). The script
// holds one entry per dialog shown, in order per template:
//
//   <template id>:<action>[,<action>...][;<template id>:...]
//
// with the actions
//   click=<control id>            ClickDlgItem
//   select=<control id>/<index>   SelectDlgItemEntry
//   close                         WM_CLOSE (the close box)
//
// e.g. "145:select=1023/2,click=1022;103:click=1002". Each showing of a
// dialog takes the next entry for its template; a dialog without an entry
// left gets no action (the headless loop then closes it as a user would).
// When a report file is named, every dialog shown is written to it before
// the actions run: "dialog <id>" followed by "text <control id>=<text>" for
// the caption (control id 0) and each control with a text, and "list
// <control id>=<entry>|<entry>..." for each combo box, followed by
// "selection <control id>=<index>"; check boxes and radio buttons add
// "check <control id>=<0 or 1>". Line breaks are written as \r and \n and a
// backslash as \\, so every item stays on one line.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Shell/Dialog.h"

namespace Platform {

struct DialogScriptAction {
  enum class Kind { Click, Select, Close };
  Kind kind = Kind::Click;
  int control = 0;
  int index = 0;
};

struct DialogScriptEntry {
  unsigned templateId = 0;
  std::vector<DialogScriptAction> actions;
};

// False, with `error` set, when the script does not follow the form above.
bool ParseDialogScript(const std::string& script, std::vector<DialogScriptEntry>* out, std::string* error);

// The lines the report gets for a dialog (see above), without line ends.
std::vector<std::string> DescribeDialog(HWND dialog, unsigned templateId);

// A driver for SetDialogDriver. `reportPath` may be empty.
DialogDriver MakeScriptedDialogDriver(std::vector<DialogScriptEntry> entries, std::string reportPath);

}  // namespace Platform
