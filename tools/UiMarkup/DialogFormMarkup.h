#pragma once

// A dialog's form: a window whose grid holds the message text above a row
// of buttons, each button named and with its caption. The program's error
// and message dialogs are forms of this shape; the dialog code finds the
// message and the buttons by their names.

#include <string>
#include <vector>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

struct DialogButtonMarkup {
  std::string name;
  std::string caption;
};

struct DialogFormMarkup {
  std::string windowName;
  std::string messageName;
  std::vector<DialogButtonMarkup> buttons;
};

// "Window" > "Grid" (two rows: the message, then the buttons, sized to
// them) > the "TextBlock" of the message and a "StackPanel" of "Button"s in
// the given order.
MarkupElement MakeDialogForm(const DialogFormMarkup& form);

}  // namespace Tools::UiMarkup
