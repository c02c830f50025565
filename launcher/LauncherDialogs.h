#pragma once

// The launcher's dialogs: the language choice (145), the user agreement (103)
// and the settings (105). Each runs modally through the platform's dialog
// calls, reads and writes the process's LauncherState, and answers the
// dialog's result.

#include "platform/Shell/Dialog.h"

namespace Launcher {

// Moves a dialog to the middle of the desktop, size unchanged, and shows it.
void CentreOnDesktop(Platform::HWND dialog);

// Ends after OK, which writes "LANGUAGE"; -1 when the dialog cannot run.
Platform::INT_PTR ShowLanguageDialog();
// kAgreementAccepted or kAgreementDeclined (-1 when it cannot run).
Platform::INT_PTR ShowAgreementDialog();
// kSettingsStart or kSettingsQuit (-1 when it cannot run).
Platform::INT_PTR ShowSettingsDialog();

Platform::INT_PTR LanguageDialogProc(Platform::HWND dialog, Platform::UINT message, Platform::WPARAM wParam,
                                     Platform::LPARAM lParam);
Platform::INT_PTR AgreementDialogProc(Platform::HWND dialog, Platform::UINT message, Platform::WPARAM wParam,
                                      Platform::LPARAM lParam);
Platform::INT_PTR SettingsDialogProc(Platform::HWND dialog, Platform::UINT message, Platform::WPARAM wParam,
                                     Platform::LPARAM lParam);

}  // namespace Launcher
