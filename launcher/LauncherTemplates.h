#pragma once

// The launcher's three dialog layouts (agreement 103, settings 105, language
// choice 145), in dialog units. Their texts are set when they open.

#include "platform/Shell/Dialog.h"

namespace Launcher {

Platform::DialogTemplate AgreementDialogTemplate();
Platform::DialogTemplate SettingsDialogTemplate();
Platform::DialogTemplate LanguageDialogTemplate();

// Registers the three under their ids.
void RegisterLauncherDialogTemplates();

}  // namespace Launcher
