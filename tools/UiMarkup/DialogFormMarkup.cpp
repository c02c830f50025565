#include "tools/UiMarkup/DialogFormMarkup.h"

#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

MarkupElement MakeDialogForm(const DialogFormMarkup& form) {
  MarkupElement window = MakeWindow(form.windowName);
  MarkupElement& grid = window.Add("Grid");
  AddRowDefinitions(grid, {"", "Auto"});
  MarkupElement& message = grid.Add("TextBlock");
  if (!form.messageName.empty()) message.Set("Name", form.messageName);
  message.Set("Grid.Row", "0");
  MarkupElement& row = grid.Add("StackPanel").Set("Grid.Row", "1");
  for (const DialogButtonMarkup& button : form.buttons)
    row.Add("Button").Set("Name", button.name).Set("Content", button.caption);
  return window;
}

}  // namespace Tools::UiMarkup
