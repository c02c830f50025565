#include "platform/Kernel/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/Kernel/ErrorMap.h"

namespace Platform {
namespace {

std::mutex g_environmentMutex;
std::mutex g_documentsMutex;
std::optional<std::string> g_documentsOverride;

void TrimTrailingSeparators(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

std::optional<std::string> HomeDirectory() {
  if (auto home = GetEnvironmentString("HOME"); home && !home->empty()) return home;
  passwd entry{};
  passwd* result = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && *result->pw_dir != '\0') {
    return std::string(result->pw_dir);
  }
  return std::nullopt;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in the user-dirs file, $HOME expanded.
std::optional<std::string> FromUserDirsFile(const std::string& home) {
  std::string configHome = GetEnvironmentString("XDG_CONFIG_HOME").value_or("");
  if (configHome.empty()) configHome = home + "/.config";
  std::ifstream file(configHome + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(file, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      value = home + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      return std::nullopt;  // only absolute or $HOME-relative entries are valid
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> GetEnvironmentString(const char* name) {
  if (name == nullptr) return std::nullopt;
  std::lock_guard lock(g_environmentMutex);
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::uint32_t GetEnvironmentVariable(const char* name, char* buffer, std::uint32_t size) {
  std::optional<std::string> value = GetEnvironmentString(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const auto length = static_cast<std::uint32_t>(value->size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, value->c_str(), length + 1);
  return length;
}

bool SetEnvironmentVariable(const char* name, const char* value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard lock(g_environmentMutex);
  int result = value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  if (result != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

bool GetDocumentsFolder(std::string& out) {
  {
    std::lock_guard lock(g_documentsMutex);
    if (g_documentsOverride) {
      out = *g_documentsOverride;
      TrimTrailingSeparators(out);
      return true;
    }
  }
  if (auto fromEnvironment = GetEnvironmentString("XDG_DOCUMENTS_DIR");
      fromEnvironment && !fromEnvironment->empty()) {
    out = *fromEnvironment;
    TrimTrailingSeparators(out);
    return true;
  }
  std::optional<std::string> home = HomeDirectory();
  if (!home) return false;
  TrimTrailingSeparators(*home);
  out = FromUserDirsFile(*home).value_or(*home + "/Documents");
  TrimTrailingSeparators(out);
  return true;
}

void SetDocumentsFolderOverride(std::optional<std::string> folder) {
  std::lock_guard lock(g_documentsMutex);
  g_documentsOverride = std::move(folder);
}

std::string GetExecutablePath() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(buffer)) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::uint32_t GetModuleFileNameA(const void* module, char* buffer, std::uint32_t size) {
  if (module != nullptr || buffer == nullptr) {
    SetLastError(module != nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path = GetExecutablePath();
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<std::uint32_t>(path.size());
}

void GetSystemInfo(SystemInfo* info) {
  if (info == nullptr) return;
  info->pageSize = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  info->numberOfProcessors = count > 0 ? static_cast<std::uint32_t>(count) : 1;
  std::uintptr_t mask = 0;
  for (std::uint32_t i = 0; i < info->numberOfProcessors && i < 64; ++i) mask |= std::uintptr_t{1} << i;
  info->activeProcessorMask = mask;
}

}  // namespace Platform
