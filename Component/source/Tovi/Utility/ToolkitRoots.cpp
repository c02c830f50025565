#include "Component/source/Tovi/Utility/ToolkitRoots.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include "yorb/File/DataPath.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalFile.h"

namespace Tovi::Utility {
namespace {

using Yorb::Misc::Utf8String;

constexpr std::string_view kPathSeparators = "\\/";
constexpr std::string_view kParentSegment = "..";

struct Roots {
  std::mutex lock;
  Utf8String root;
  Utf8String relativeRoot;
  Utf8String currentDirectory;
  std::uint32_t currentDirectoryCounter = 0;
};

Roots& TheRoots() {
  static Roots roots;
  return roots;
}

Utf8String Read(const Utf8String Roots::*field) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> guard(roots.lock);
  return roots.*field;
}

void Write(Utf8String Roots::*field, const Utf8String& value) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> guard(roots.lock);
  roots.*field = value;
}

std::string_view View(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])) != 0;
}

}  // namespace

void SetRootPath(const Utf8String& path) {
  Write(&Roots::root, path);
}

Utf8String GetRootPath() {
  return Read(&Roots::root);
}

void SetRelativeRootPath(const Utf8String& path) {
  Write(&Roots::relativeRoot, path);
}

Utf8String GetRelativeRootPath() {
  return Read(&Roots::relativeRoot);
}

void SetCurrentDirectory(const Utf8String& path) {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> guard(roots.lock);
  roots.currentDirectory = path;
  ++roots.currentDirectoryCounter;
}

Utf8String GetCurrentDirectory() {
  return Read(&Roots::currentDirectory);
}

std::uint32_t GetCurrentDirectoryCounter() {
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> guard(roots.lock);
  return roots.currentDirectoryCounter;
}

bool IsNameInsideRoot(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || HasDrivePrefix(name)) {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t stop = std::min(name.find_first_of(kPathSeparators, start), name.size());
    if (name.substr(start, stop - start) == kParentSegment) {
      return false;
    }
    start = stop + 1;
  }
  return true;
}

Utf8String GetFullPath(const Utf8String& name) {
  if (!IsNameInsideRoot(View(name))) {
    return {};
  }
  Roots& roots = TheRoots();
  const std::lock_guard<std::mutex> guard(roots.lock);
  Utf8String path;
  if (!name.IsEmpty() && name.GetByteAt(0) == kPathSeparator) {
    path = Yorb::File::GetDataRoot();
    path += roots.relativeRoot;
  } else {
    path = roots.currentDirectory.IsEmpty() ? roots.root : roots.currentDirectory;
    path += kPathSeparator;
  }
  path += name;
  return path;
}

bool FileExists(const Utf8String& name) {
  const Utf8String path = GetFullPath(name);
  return !path.IsEmpty() && Yorb::File::LocalFile::Exists(path);
}

std::uint32_t GetFileSize(const Utf8String& name) {
  const Utf8String path = GetFullPath(name);
  std::uint32_t size = 0;
  if (path.IsEmpty() || !Yorb::File::GetLocalFileSize(path, size)) {
    return 0;
  }
  return size;
}

}  // namespace Tovi::Utility
