#pragma once

// The running program as a module. GetModuleFileNameA comes from the kernel
// stand-in (platform/Kernel/Environment.h); the UTF-16 form and the module
// handle are here. Paths come in the Win32 shape, with backslashes, so that
// code can cut them at the last backslash.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

// The program's own module handle for a null name; null for any other name
// (there are no loadable modules).
HMODULE GetModuleHandleA(const char* moduleName);
HMODULE GetModuleHandleW(const char16_t* moduleName);

// Copies at most size - 1 units and a NUL; a cut name answers size with
// ERROR_INSUFFICIENT_BUFFER; 0 on failure or for a module other than the
// program's (null or GetModuleHandle(null)).
DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);

// The personal (documents) folder through the shell's folder-id calls:
// SHGetSpecialFolderLocation gives an id list for CSIDL_PERSONAL, which
// SHGetPathFromIDListW turns into the path (Win32 shape, backslashes) and
// CoTaskMemFree releases.
constexpr int CSIDL_PERSONAL = 0x0005;
struct ITEMIDLIST;
using HRESULT = std::int32_t;
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, ITEMIDLIST** idList);
BOOL SHGetPathFromIDListW(const ITEMIDLIST* idList, char16_t* path);  // path holds MAX_PATH units
constexpr DWORD MAX_PATH = 260;

}  // namespace Platform
