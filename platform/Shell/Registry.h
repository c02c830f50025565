#pragma once

// A read-only registry. There is no system registry on Linux; the map starts
// empty and tests (or start-up code that wants fixed answers) fill it. Key
// paths compare without regard to case and use backslashes.

#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Opens an existing key (ERROR_FILE_NOT_FOUND otherwise). Asking for write
// access answers ERROR_ACCESS_DENIED: the registry is read-only.
LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegOpenKeyExW(HKEY root, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// The value's type and bytes. A null `data` asks only for the type and size;
// a buffer that is too small answers ERROR_MORE_DATA with the size needed.
// REG_SZ values are answered as NUL-terminated text (UTF-8 for the A call,
// UTF-16 for the W call).
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegCloseKey(HKEY key);

// Filling the map (UTF-8 paths and names, e.g. "SOFTWARE\\Maker\\Product").
void SetRegistryDword(HKEY root, const std::string& keyPath, const std::string& valueName, DWORD value);
void SetRegistryString(HKEY root, const std::string& keyPath, const std::string& valueName,
                       const std::string& value);
void ClearRegistry();

}  // namespace Platform
