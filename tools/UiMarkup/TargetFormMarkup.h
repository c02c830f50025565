#pragma once

// The two forms of the target markers: the target cursor over each targeted
// actor ("Label_Target" the command target of its state commands) and the
// shared lock-on image ("Label_LockonImage"). The root window's
// "StringData.Value0" names the actor attach point the marker follows; left
// out, the program's default point applies.

#include <string_view>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// "Window" "Window_TargetCursor" > "Label" `labelName`; the attach point
// when one is given.
MarkupElement MakeTargetCursorForm(std::string_view attachPoint = {},
                                   std::string_view labelName = "Label_Target");
// "Window" "Window_LockonImage" > "Label" "Label_LockonImage".
MarkupElement MakeLockonImageForm(std::string_view attachPoint = {});

}  // namespace Tools::UiMarkup
