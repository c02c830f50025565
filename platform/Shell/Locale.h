#pragma once

// Locale ids. The answers come from the environment's locale (LC_ALL, then
// LC_MESSAGES, then LANG: "ja_JP.UTF-8" gives 1041, "de_DE" 1031, "fr_FR"
// 1036, "en_GB" 2057, "en_US" and anything unknown 1033) unless a test set
// them.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultUILanguage();

// The id for a POSIX locale name ("de_CH.UTF-8" gives 2055); 1033 when unknown.
LANGID LangIdFromLocaleName(const char* localeName);

// Fixed answers for tests; 0 goes back to the environment.
void SetUserDefaultLangID(LANGID id);
void SetSystemDefaultLCID(LCID id);

}  // namespace Platform
