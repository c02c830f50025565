#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// Environment variables (names are case-sensitive on Linux). Win32 shape: the
// length copied without the NUL; when the buffer is too small, the size needed
// with the NUL; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
std::uint32_t GetEnvironmentVariable(const char* name, char* buffer, std::uint32_t size);
// A null value removes the variable. Changing the environment is not safe
// against threads that read it through the C library at the same time.
bool SetEnvironmentVariable(const char* name, const char* value);
std::optional<std::string> GetEnvironmentString(const char* name);

// The user's documents folder (what Windows calls the personal folder), UTF-8,
// without a trailing separator: the override when one is set, else
// $XDG_DOCUMENTS_DIR, else the XDG user-dirs file entry, else $HOME/Documents.
// False when no home directory is known. The folder need not exist.
bool GetDocumentsFolder(std::string& out);
// For tests: a fixed answer, or std::nullopt to look it up again.
void SetDocumentsFolderOverride(std::optional<std::string> folder);

// The running program's file: native path, and the Win32 shape of it with
// backslashes (code cuts it at the last backslash). GetModuleFileNameA copies
// at most size - 1 bytes and a NUL; a cut name answers size and
// ERROR_INSUFFICIENT_BUFFER; 0 on failure. The module must be null.
std::string GetExecutablePath();
std::uint32_t GetModuleFileNameA(const void* module, char* buffer, std::uint32_t size);

struct SystemInfo {
  std::uint32_t pageSize;
  std::uintptr_t activeProcessorMask;
  std::uint32_t numberOfProcessors;
};
void GetSystemInfo(SystemInfo* info);

}  // namespace Platform
