#pragma once

// Private profile (ini) files such as the launcher's "config.ini": sections
// "[NAME]" with "key=value" lines. Section and key names compare without
// regard to case; blanks around names and values are ignored, and one pair of
// matching quotes around a value is removed. Lines starting with ';' are
// comments. File names may use either separator; a relative name is taken
// from the working directory. Every call reads the file again; writes replace
// the file as a whole (written beside it, then renamed), so readers never see
// half a file. Calls are serialised within the process.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

// The value as an unsigned number: leading blanks, an optional sign and the
// decimal digits that follow (a negative value wraps, so "-1" gives
// 0xFFFFFFFF); text without leading digits gives 0; a missing section or key,
// or an empty value, gives `defaultValue` (also wrapped to unsigned).
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);

// Copies the value (or `defaultValue`, null meaning "", with its trailing
// blanks removed) into `buffer` and answers the number of bytes copied without
// the NUL. A value that does not fit is cut to size - 1 bytes (answer
// size - 1). A null key lists the section's keys, a null section every
// section name, each NUL-terminated with one more NUL at the end (answer
// size - 2 when cut).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName);

// Sets key=value in the section, creating the file and the section when
// missing. A null value removes the key, a null key the whole section.
// Answers FALSE (with the error number) when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

}  // namespace Platform
