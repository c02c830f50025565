#include "Component/source/Patch/PatchTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "yorb/Misc/NativePath.h"

namespace Component::Patch {

namespace {

constexpr mode_t kDirectoryMode = 0777;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool IsDriveForm(const std::string& part) {
  return part.size() >= 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

TreeWalk ClassifyFailure(int directory, const std::string& name) {
  struct stat info;
  if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TreeWalk::kMissing : TreeWalk::kFailed;
  if (S_ISLNK(info.st_mode)) return TreeWalk::kLink;
  if (!S_ISDIR(info.st_mode)) return TreeWalk::kMissing;
  return TreeWalk::kFailed;
}

}  // namespace

TreeDescriptor& TreeDescriptor::operator=(TreeDescriptor&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int TreeDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void TreeDescriptor::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool SplitPatchPath(const Yorb::Misc::Utf8String& path, std::vector<std::string>& parts) {
  parts.clear();
  const char* text = path.GetBuffer();
  const std::uint32_t length = path.GetByteLength();
  if (length == 0 || std::strlen(text) != length) return false;
  std::string part;
  for (std::uint32_t i = 0; i <= length; ++i) {
    const char c = i < length ? text[i] : '/';
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (part.empty() || part == "." || part == "..") return false;
    if (parts.empty() && IsDriveForm(part)) return false;
    parts.push_back(part);
    part.clear();
  }
  return true;
}

bool PatchTree::Open(const Yorb::Misc::Utf8String& root) {
  const std::string native = Yorb::Misc::ToNativePath(root.GetBuffer());
  root_.Reset(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return root_.IsOpen();
}

TreeWalk PatchTree::OpenDirectory(const std::vector<std::string>& parts, std::size_t count, bool create,
                                  TreeDescriptor& out) const {
  out.Reset();
  if (!root_.IsOpen() || count > parts.size()) return TreeWalk::kFailed;
  TreeDescriptor current(::openat(root_.Get(), ".", kDirectoryFlags));
  if (!current.IsOpen()) return TreeWalk::kFailed;
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = parts[i].c_str();
    int next = ::openat(current.Get(), name, kDirectoryFlags);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(current.Get(), name, kDirectoryMode) != 0 && errno != EEXIST) return TreeWalk::kFailed;
      next = ::openat(current.Get(), name, kDirectoryFlags);
    }
    if (next < 0) return ClassifyFailure(current.Get(), parts[i]);
    current.Reset(next);
  }
  out = std::move(current);
  return TreeWalk::kOpened;
}

bool StatAt(int directory, const std::string& name, struct stat& info) {
  return directory >= 0 && ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool WriteAll(int fd, const void* bytes, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t put = ::write(fd, in, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    in += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace Component::Patch
