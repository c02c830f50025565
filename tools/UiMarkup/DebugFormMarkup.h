#pragma once

// The script-debug log window's form: a window holding the read-only log box
// and the input box the program finds by these names.

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// "Window" "Window_DebugLogWidget" > "StackPanel" > "TextBox_DebugLog",
// "TextBox_DebugInput".
MarkupElement MakeDebugLogForm();

}  // namespace Tools::UiMarkup
