#include "yorb/File/DirectoryScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include "yorb/Misc/NativePath.h"

namespace Yorb::File {

namespace {

char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Match(std::string_view text, std::string_view pattern) {
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchFindPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  return Match(name, pattern);
}

bool ScanDirectory(std::string_view searchPath, const std::function<bool(const DirectoryEntry&)>& visit) {
  const std::size_t cut = searchPath.find_last_of("\\/");
  const std::string directoryPart =
      cut == std::string_view::npos ? "." : std::string(searchPath.substr(0, cut + 1));
  const std::string_view pattern = cut == std::string_view::npos ? searchPath : searchPath.substr(cut + 1);
  std::string directory = Misc::ToNativePath(directoryPart);
  if (directory.empty()) directory = "/";
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return false;
  if (directory.back() != '/') directory += '/';
  while (const dirent* raw = ::readdir(dir)) {
    const std::string_view name(raw->d_name);
    if (name == "." || name == "..") continue;
    if (!MatchFindPattern(name, pattern)) continue;
    DirectoryEntry entry;
    entry.name = raw->d_name;
    struct stat info;
    if (::lstat((directory + entry.name).c_str(), &info) == 0) {
      entry.isSymbolicLink = S_ISLNK(info.st_mode);
      entry.isDirectory = S_ISDIR(info.st_mode);
      entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
    }
    if (!visit(entry)) break;
  }
  ::closedir(dir);
  return true;
}

}  // namespace Yorb::File
