#pragma once

// The seam between the headless dialogs (Dialog.h) and a real screen. The
// dialog and its controls stay where they are (window records, control
// state, the program's dialog procedure); a presenter only shows them and
// turns what the user does into the same calls a test driver makes
// (ClickDlgItem, SelectDlgItemEntry, WM_CLOSE). So the program behaves the
// same with or without a screen, and nothing here needs a display.
//
// DialogBoxParam uses the presenter when no dialog driver is set. While the
// dialog runs, its loop handles the program's messages first and then asks
// the view to refresh and to wait for the user.

#include <memory>

#include "platform/Shell/Dialog.h"

namespace Platform {

class DialogView {
 public:
  virtual ~DialogView() = default;
  // Shows the controls' current texts, check marks, list entries and pictures.
  virtual void Refresh() = 0;
  // Waits at most `waitMilliseconds` for the user and handles what came in.
  virtual void Pump(int waitMilliseconds) = 0;
};

class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // A view of a dialog that has just been initialised; null when it cannot be
  // shown (the dialog then runs as without a presenter).
  virtual std::unique_ptr<DialogView> Present(HWND dialog, unsigned templateId,
                                              const DialogTemplate& dialogTemplate) = 0;
};

// Null removes the presenter.
void SetDialogPresenter(std::shared_ptr<DialogPresenter> presenter);
std::shared_ptr<DialogPresenter> GetDialogPresenter();

// The template a dialog was made from (for presenters and tests); false when
// the window is not a running dialog.
bool GetRunningDialogTemplate(HWND dialog, DialogTemplate* out);

}  // namespace Platform
