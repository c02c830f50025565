#pragma once

// Helpers shared by the shell stand-ins' sources (not part of their interface).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Shell/ShellTypes.h"

namespace Platform::ShellDetail {

std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);

// A Win32-shaped path (either separator) in the native shape.
std::string NativePath(std::string_view path);
// The native path of an existing file whose name may differ in letter case
// from `path`; `path` itself when nothing matches.
std::string ResolvePathNoCase(const std::string& path);

DWORD CurrentThreadId();
DWORD CurrentProcessId();
std::uint64_t TickNow();  // milliseconds, from the kernel stand-in's clock source

std::string Narrow(const char16_t* text);  // UTF-16 (NUL-terminated) to UTF-8; null gives ""
std::u16string Widen(std::string_view text);

// Writes "<what>: not implemented by the shell stand-in" to the debugger
// output the first time this text is reported in the process.
void ReportNotBuilt(const char* what);

// Global memory as the clipboard keeps it (GlobalMemory.cpp).
// Makes a live block the clipboard's; false for a handle that is no live
// block or one the clipboard has already.
bool GiveGlobalToClipboard(HGLOBAL block);
// Frees a block of the clipboard's.
void FreeClipboardGlobal(HGLOBAL block);
// A new moveable block of the clipboard's holding `text` and a terminating
// NUL; null when there is no memory for it.
HGLOBAL MakeClipboardText(std::u16string_view text);
// The UTF-16 text a block holds, up to its first NUL or its end (an odd
// last byte is left out); false for a handle that is no live block.
bool ReadGlobalText(HGLOBAL block, std::u16string& text);

}  // namespace Platform::ShellDetail
