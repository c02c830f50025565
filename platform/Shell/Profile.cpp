#include "platform/Shell/Profile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

using ShellDetail::EqualsNoCase;
using ShellDetail::Trim;

std::mutex& ProfileMutex() {
  static std::mutex mutex;
  return mutex;
}

struct ProfileFile {
  std::vector<std::string> lines;  // without line ends
  bool crlf = true;                // how the file ends its lines (new files: CR LF)
  bool exists = false;
};

std::string ProfilePath(const char* fileName) {
  return ShellDetail::ResolvePathNoCase(ShellDetail::NativePath(fileName));
}

ProfileFile ReadProfile(const std::string& path) {
  ProfileFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  file.exists = true;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // A UTF-8 byte-order mark is not part of the first line.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  file.crlf = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(line);
    start = end + 1;
  }
  return file;
}

bool IsSectionHeader(const std::string& line, std::string* name) {
  std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] != '[') return false;
  std::size_t close = trimmed.find(']');
  if (name != nullptr) {
    *name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  return true;
}

bool IsComment(const std::string& line) {
  std::string trimmed = Trim(line);
  return !trimmed.empty() && trimmed[0] == ';';
}

// Splits "key = value"; false for lines without '='.
bool SplitEntry(const std::string& line, std::string* key, std::string* value) {
  if (IsComment(line)) return false;
  std::size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  *key = Trim(line.substr(0, equals));
  *value = Trim(line.substr(equals + 1));
  return !key->empty();
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Index of the section's header line, or -1.
long FindSection(const ProfileFile& file, const std::string& section) {
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    std::string name;
    if (IsSectionHeader(file.lines[i], &name) && EqualsNoCase(name, section)) return static_cast<long>(i);
  }
  return -1;
}

// One past the section's last line.
std::size_t SectionEnd(const ProfileFile& file, long header) {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < file.lines.size() && !IsSectionHeader(file.lines[i], nullptr)) ++i;
  return i;
}

bool FindValue(const ProfileFile& file, const std::string& section, const std::string& key,
               std::string* out) {
  long header = FindSection(file, section);
  if (header < 0) return false;
  std::size_t end = SectionEnd(file, header);
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    std::string name, value;
    if (SplitEntry(file.lines[i], &name, &value) && EqualsNoCase(name, key)) {
      *out = Unquote(value);
      return true;
    }
  }
  return false;
}

DWORD CopyValue(const std::string& value, char* buffer, DWORD size) {
  std::size_t count = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<DWORD>(count);
}

// NUL-separated names with a final NUL; a list that does not fit is cut and
// ends in two NULs, answering size - 2.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  std::string joined;
  for (const std::string& name : names) {
    joined += name;
    joined += '\0';
  }
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    return static_cast<DWORD>(joined.empty() ? 0 : joined.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool WriteProfile(const std::string& path, const ProfileFile& file) {
  std::string text;
  const char* end = file.crlf ? "\r\n" : "\n";
  for (const std::string& line : file.lines) {
    text += line;
    text += end;
  }
  std::string temporary = path + ".tmp" + std::to_string(::getpid());
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fflush(out) == 0 && ok;
  int error = errno;
  std::fclose(out);
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (ok) error = errno;
    std::remove(temporary.c_str());
    SetLastErrorFromErrno(error);
    return false;
  }
  return true;
}

// The value text, or false when the section, the key or the file is missing.
bool ReadValue(const char* section, const char* key, const char* fileName, std::string* out) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return false;
  std::lock_guard<std::mutex> lock(ProfileMutex());
  ProfileFile file = ReadProfile(ProfilePath(fileName));
  return FindValue(file, section, key, out);
}

}  // namespace

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
  std::string value;
  if (!ReadValue(section, key, fileName, &value) || value.empty()) return static_cast<UINT>(defaultValue);
  std::size_t i = 0;
  bool negative = false;
  if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
  UINT result = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    result = result * 10u + static_cast<UINT>(value[i] - '0');
    ++i;
  }
  return negative ? 0u - result : result;
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  std::string fallback = defaultValue ? defaultValue : "";
  fallback.erase(fallback.find_last_not_of(' ') + 1);
  if (fileName == nullptr) return CopyValue(fallback, buffer, size);

  std::lock_guard<std::mutex> lock(ProfileMutex());
  ProfileFile file = ReadProfile(ProfilePath(fileName));
  if (section == nullptr) {
    std::vector<std::string> names;
    for (const std::string& line : file.lines) {
      std::string name;
      if (IsSectionHeader(line, &name)) names.push_back(name);
    }
    return CopyList(names, buffer, size);
  }
  if (key == nullptr) {
    std::vector<std::string> names;
    long header = FindSection(file, section);
    if (header >= 0) {
      std::size_t end = SectionEnd(file, header);
      for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        std::string name, value;
        if (SplitEntry(file.lines[i], &name, &value)) names.push_back(name);
      }
    }
    return CopyList(names, buffer, size);
  }
  std::string value;
  if (!FindValue(file, section, key, &value)) value = fallback;
  return CopyValue(value, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
  if (section == nullptr || fileName == nullptr || fileName[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(ProfileMutex());
  std::string path = ProfilePath(fileName);
  ProfileFile file = ReadProfile(path);
  long header = FindSection(file, section);

  if (key == nullptr) {
    if (header < 0) return TRUE;
    std::size_t end = SectionEnd(file, header);
    file.lines.erase(file.lines.begin() + header, file.lines.begin() + static_cast<long>(end));
    return WriteProfile(path, file) ? TRUE : FALSE;
  }

  const std::string entry = std::string(key) + "=" + (value ? value : "");
  if (header < 0) {
    if (value == nullptr) return TRUE;
    file.lines.push_back("[" + std::string(section) + "]");
    file.lines.push_back(entry);
    return WriteProfile(path, file) ? TRUE : FALSE;
  }
  std::size_t end = SectionEnd(file, header);
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    std::string name, old;
    if (SplitEntry(file.lines[i], &name, &old) && EqualsNoCase(name, key)) {
      if (value == nullptr) {
        file.lines.erase(file.lines.begin() + static_cast<long>(i));
      } else {
        file.lines[i] = name + "=" + value;  // the key keeps its spelling
      }
      return WriteProfile(path, file) ? TRUE : FALSE;
    }
  }
  if (value == nullptr) return TRUE;
  // New keys go after the section's last non-blank line.
  std::size_t insert = end;
  while (insert > static_cast<std::size_t>(header) + 1 && Trim(file.lines[insert - 1]).empty()) --insert;
  file.lines.insert(file.lines.begin() + static_cast<long>(insert), entry);
  return WriteProfile(path, file) ? TRUE : FALSE;
}

}  // namespace Platform
