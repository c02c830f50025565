#include "platform/Shell/ShellInternal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Kernel/Time.h"

namespace Platform::ShellDetail {

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

std::string Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string ResolvePathNoCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  auto join = [](const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
  };
  std::string current = path[0] == '/' ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    std::string candidate = join(current, part);
    if (!Exists(candidate)) {
      DIR* dir = ::opendir(current.empty() ? "." : current.c_str());
      if (dir == nullptr) return path;
      std::string found;
      while (dirent* entry = ::readdir(dir)) {
        if (EqualsNoCase(entry->d_name, part)) {
          found = entry->d_name;
          break;
        }
      }
      ::closedir(dir);
      if (found.empty()) return path;
      candidate = join(current, found);
    }
    current = candidate;
  }
  return current;
}

DWORD CurrentThreadId() {
  return Platform::GetCurrentThreadId();
}

DWORD CurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

std::uint64_t TickNow() {
  return Platform::GetTickCount64();
}

std::string Narrow(const char16_t* text) {
  if (text == nullptr) return {};
  return Platform::Utf16ToUtf8(std::u16string_view(text));
}

std::u16string Widen(std::string_view text) {
  return Platform::Utf8ToUtf16(text);
}

void ReportNotBuilt(const char* what) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const std::string text =
      std::string(what != nullptr ? what : "?") + ": not implemented by the shell stand-in\n";
  bool first = false;
  {
    std::lock_guard guard(mutex);
    first = reported.insert(text).second;
  }
  if (first) Platform::OutputDebugStringA(text.c_str());
}

}  // namespace Platform::ShellDetail
