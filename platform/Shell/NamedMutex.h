#pragma once

// Named mutexes that other processes see, used to keep a program to a single
// instance. A name is a lock file under $XDG_RUNTIME_DIR (or /tmp when that is
// not set) that every handle holds a shared lock on; a creator that finds
// other holders reports ERROR_ALREADY_EXISTS, as on Windows. The lock goes
// away with the last handle or with the process (also when it crashes); the
// file's descriptor is not inherited by started programs.
//
// Ownership (the initial-owner flag and ReleaseMutex) is kept within the
// process. Close the handle with CloseHandle (platform/Kernel/Handle.h).

#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

struct SECURITY_ATTRIBUTES;

// Answers a handle, with GetLastError ERROR_ALREADY_EXISTS when another handle
// (in this or another process) holds the name, else ERROR_SUCCESS; null when
// the lock file cannot be made. A null name makes an unnamed mutex.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const char16_t* name);
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const char* name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);

// The lock file used for a name (for tests and diagnostics).
std::string NamedMutexLockPath(const std::string& name);

}  // namespace Platform
