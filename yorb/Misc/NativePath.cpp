#include "yorb/Misc/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace Yorb::Misc {

namespace {

bool PathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The entry of `directory` whose name equals `name` without case, or empty.
std::string FindEntryIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (EqualsIgnoringCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Folding changes only the 0x20 bit of a letter, so bytes that differ in
  // any other bit never match: most names of a folder being searched are
  // told apart eight bytes a step, before any byte is folded.
  constexpr std::uint64_t kCaseBits = 0x2020202020202020ULL;
  for (std::size_t i = 0; i + sizeof(std::uint64_t) <= a.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, sizeof(x));
    std::memcpy(&y, b.data() + i, sizeof(y));
    if (((x ^ y) & ~kCaseBits) != 0) return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::string ToNativePath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  if (native.empty() || PathExists(native)) return native;

  // Most missing paths are a new name in a folder spelled as it exists (a
  // file about to be made): only the last element needs looking for, in one
  // read of that folder. Anything else is walked from the start.
  const std::size_t slash = native.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(native) : std::string_view(native).substr(slash + 1);
  if (!last.empty() && last != "." && last != ".." && native.find("//") == std::string::npos) {
    const std::string folder = slash == std::string::npos ? std::string()
                               : slash == 0               ? std::string("/")
                                                          : native.substr(0, slash);
    if (folder.empty() || PathExists(folder)) {
      const std::string real = FindEntryIgnoringCase(folder, last);
      if (real.empty()) return native;
      return native.substr(0, native.size() - last.size()) + real;
    }
  }

  // Rebuild the path element by element, taking each existing element's real
  // spelling; "." and ".." are kept as they are.
  std::string resolved;
  std::size_t pos = 0;
  if (native[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= native.size()) {
    std::size_t next = native.find('/', pos);
    if (next == std::string::npos) next = native.size();
    const std::string_view element(native.data() + pos, next - pos);
    if (!element.empty()) {
      if (!resolved.empty() && resolved.back() != '/') resolved += '/';
      std::string candidate = resolved + std::string(element);
      if (matching && element != "." && element != ".." && !PathExists(candidate)) {
        const std::string real = FindEntryIgnoringCase(resolved, element);
        if (real.empty()) {
          matching = false;
        } else {
          candidate = resolved + real;
        }
      }
      resolved = candidate;
    }
    if (next == native.size()) break;
    pos = next + 1;
  }
  // Keep a trailing separator the caller wrote.
  if (native.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
  return resolved;
}

}  // namespace Yorb::Misc
