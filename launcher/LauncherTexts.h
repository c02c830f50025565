#pragma once

// The launcher's texts: its four embedded string tables (one per language)
// read through the program's string-table reader, and the language it starts
// with when none has been chosen yet.

#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Launcher {

// Points the program's string table at the launcher's resources of `instance`.
void UseLauncherStringTables(Platform::HINSTANCE instance);
// Loads the table of a language (0-3); false (and an empty table, so every
// text is empty) when it is missing or damaged.
bool LoadLanguageTexts(int language);
// The text of an id in the loaded table; empty when missing. Never null.
const char16_t* Text(int id);

// The language for the user's default language id: Japanese for 1041,
// German for the German ids, French for the French ids, else English.
int GetDefaultLanguage(Platform::LANGID languageId);

}  // namespace Launcher
