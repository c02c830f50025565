#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Yorb::File {

// One entry of a directory listing.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // a real directory; a symbolic link never counts as one
  bool isSymbolicLink = false;
  std::uint64_t size = 0;
};

// Lists the entries matched by a search path "directory\pattern" (either
// separator) the way the system's find-first/find-next services do: the
// pattern's "*" and "?" apply to the last element, letter case is ignored and
// "*.*" matches every name. "." and ".." are not reported. The visitor returns
// false to stop. False when the directory cannot be listed.
bool ScanDirectory(std::string_view searchPath, const std::function<bool(const DirectoryEntry&)>& visit);

// Matching of one name against a find pattern (case ignored, "*.*" = "*").
bool MatchFindPattern(std::string_view name, std::string_view pattern);

}  // namespace Yorb::File
