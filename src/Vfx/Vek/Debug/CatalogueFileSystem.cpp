#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

template <class Keep>
bool List(const std::string& path, std::uint32_t capacity, std::vector<std::string>& names, Keep keep) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (keep(*it, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (names.size() > capacity) names.resize(capacity);
  return true;
}

bool HasParentPart(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 2 && path[1] == ':';
}

bool HostFileSystem::ListFolders(const std::string& path, std::uint32_t capacity,
                                 std::vector<std::string>& names) const {
  return List(path, capacity, names, [](const fs::directory_entry& entry, const std::string&) {
    std::error_code ec;
    return entry.is_directory(ec);
  });
}

bool HostFileSystem::ListFiles(const std::string& path, const std::string& extension, std::uint32_t capacity,
                               std::vector<std::string>& names) const {
  return List(path, capacity, names, [&extension](const fs::directory_entry& entry, const std::string& name) {
    std::error_code ec;
    return entry.is_regular_file(ec) && EndsWith(name, extension);
  });
}

bool HostFileSystem::ReadFile(const std::string& path, std::size_t maxBytes, std::vector<char>& bytes,
                              std::string* error) const {
  bytes.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    if (error != nullptr) *error = "cannot size " + path;
    return false;
  }
  if (static_cast<std::uint64_t>(size) > maxBytes) {
    if (error != nullptr) *error = "file too large: " + path;
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    bytes.clear();
    if (error != nullptr) *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool ResolvePrefix(const std::string& root, const std::string& dataDirectory, std::string& prefix) {
  if (root.empty()) return false;
  std::string data = dataDirectory;
  std::replace(data.begin(), data.end(), '\\', '/');
  if (IsAbsolutePath(data) || HasParentPart(data)) return false;
  prefix = root + "/" + data;
  std::replace(prefix.begin(), prefix.end(), '\\', '/');
  return true;
}

bool TailStaysInside(std::string_view tail) {
  // The tail follows the data folder, so a leading slash stays inside; a
  // drive letter or a parent part does not.
  if (tail.size() >= 2 && tail[1] == ':') return false;
  // Most tails hold no two dots in a row, so no part can be "..".
  if (tail.find("..") == std::string_view::npos) return true;
  std::size_t partLength = 0;
  bool dotsOnly = true;
  for (const char c : tail) {
    if (c == '/') {
      if (partLength == 2 && dotsOnly) return false;
      partLength = 0;
      dotsOnly = true;
      continue;
    }
    ++partLength;
    dotsOnly = dotsOnly && c == '.';
  }
  return !(partLength == 2 && dotsOnly);
}

bool ResolveInsideRoot(const std::string& root, const std::string& dataDirectory, const std::string& tail,
                       std::size_t maxLength, std::string& out) {
  std::string prefix;
  if (!ResolvePrefix(root, dataDirectory, prefix)) return false;
  std::string rest = tail;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  if (!TailStaysInside(rest) || prefix.size() + rest.size() > maxLength) return false;
  out = prefix + rest;
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
