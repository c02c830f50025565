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

}  // namespace Platform::ShellDetail
