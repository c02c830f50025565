#pragma once

#include <cstddef>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Formats into a buffer of `size` bytes with vsnprintf's rules: the text is
// always terminated and a longer result is cut. Answers vsnprintf's count
// (the length the whole text would have), or -1 for a buffer of no bytes.
int FormatBounded(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// First place of `pattern` in `text` comparing through tolower; null when
// there is none or the pattern is empty.
const char* FindNoCase(const char* text, const char* pattern);

// Byte order of keys with the ASCII capitals folded to small letters, so
// "Path" and "path" are one key of a map ordered by it.
bool CaseInsensitiveLess(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b);
struct CaseInsensitiveOrder {
  bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
    return CaseInsensitiveLess(a, b);
  }
};

// ASCII-only case-insensitive equality of two terminated texts.
bool EqualsNoCase(const char* a, const char* b);

// Diagnostic aids. Both take a literal format (the compiler checks it
// against the arguments); data never travels as the format. ReportDebug
// writes "file(line):scope:function():message" to the debugger output;
// ReportMessage shows "file: ...\nline: ...\nfunc: ..." with the caption and
// the message in a message box. Nothing in the toolkit calls ReportMessage.
void ReportDebug(const char* file, int line, const char* scope, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Writes "file(line):function():" ("file(line):" for a null function) and
// the message to the debugger output as one text; the prefix and the message
// are each cut to kDebugPrintPartBytes (with the terminator).
inline constexpr int kDebugPrintPartBytes = 1024;
void DebugPrint(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void ReportMessage(const char* file, int line, const char* function, const char* caption, const char* format,
                   ...) __attribute__((format(printf, 5, 6)));

}  // namespace Tovi
