#include "Component/source/Torrent/TorrentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/File/LocalDir.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

constexpr mode_t kTorrentFileCreateMode = 0666;
constexpr mode_t kTorrentFolderMode = 0777;

class FolderGuard {
 public:
  explicit FolderGuard(int fd) : fd_(fd) {}
  ~FolderGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The largest position a file offset can take.
constexpr std::uint64_t kMaxFilePosition = static_cast<std::uint64_t>(INT64_MAX);

}  // namespace

int OpenFolderBelowRoot(const std::string& root, const std::vector<std::string>& components,
                        std::size_t depth, bool create) {
  if (depth > components.size()) return -1;
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && create && Yorb::File::LocalDir::Create(Yorb::Misc::Utf8String(root.c_str())))
    fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t i = 0; i < depth; ++i) {
    const char* name = components[i].c_str();
    int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(fd, name, kTorrentFolderMode) == 0 || errno == EEXIST)
        next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ::close(fd);
    if (next < 0) return -1;
    fd = next;
  }
  return fd;
}

TorrentFile::~TorrentFile() {
  Close();
}

TorrentFile::TorrentFile(TorrentFile&& other) noexcept {
  *this = std::move(other);
}

TorrentFile& TorrentFile::operator=(TorrentFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  path_ = std::move(other.path_);
  root_ = std::move(other.root_);
  components_ = std::move(other.components_);
  needsCreate_ = other.needsCreate_;
  openMode_ = std::exchange(other.openMode_, kClosed);
  length_ = other.length_;
  offset_ = other.offset_;
  openTime_ = other.openTime_;
  handle_ = std::exchange(other.handle_, -1);
  return *this;
}

bool TorrentFile::Set(const std::string& root, std::vector<std::string> components, std::uint64_t length,
                      std::uint64_t offset) {
  if (components.empty() || root.empty()) {
    ErrorStack::Push(TorrentErrors::kBadArguments);
    return false;
  }
  if (handle_ >= 0) {
    ErrorStack::Push(TorrentErrors::kMismatch);
    return false;
  }
  root_ = root;
  components_ = std::move(components);
  path_ = Yorb::Misc::Utf8String(root_.c_str());
  for (const auto& component : components_) {
    path_.AppendByte('/');
    path_.AppendBytes(component.data(), static_cast<std::uint32_t>(component.size()));
  }
  length_ = length;
  offset_ = offset;
  RefreshExists();
  return true;
}

void TorrentFile::RefreshExists() {
  if (components_.empty()) {
    needsCreate_ = true;
    return;
  }
  const int folder = OpenFolderBelowRoot(root_, components_, components_.size() - 1, false);
  if (folder < 0) {
    needsCreate_ = true;
    return;
  }
  FolderGuard guard(folder);
  struct stat info {};
  needsCreate_ = ::fstatat(folder, components_.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0;
}

bool TorrentFile::Open(int mode, std::uint32_t tick) {
  if (components_.empty() || mode == kClosed) {
    ErrorStack::Push(TorrentErrors::kMismatch);
    return false;
  }
  if (IsOpenFor(mode)) return true;
  Close();
  const bool create = needsCreate_;
  int flags = O_CLOEXEC | O_NOFOLLOW;
  if (create)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else
    flags |= mode == kReadWrite ? O_RDWR : O_RDONLY;
  const int folder = OpenFolderBelowRoot(root_, components_, components_.size() - 1, create);
  if (folder < 0) {
    ErrorStack::Push(TorrentErrors::kFileOpen);
    return false;
  }
  FolderGuard guard(folder);
  const int handle = ::openat(folder, components_.back().c_str(), flags, kTorrentFileCreateMode);
  struct stat info {};
  if (handle < 0 || ::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Only a regular file holds torrent data (not a device or a folder).
    if (handle >= 0) ::close(handle);
    ErrorStack::Push(TorrentErrors::kFileOpen);
    return false;
  }
  handle_ = handle;
  openMode_ = create ? kReadWrite : mode;
  needsCreate_ = false;
  openTime_ = tick;
  return true;
}

void TorrentFile::Close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  openMode_ = kClosed;
}

bool TorrentFile::Remove() {
  Close();
  if (components_.empty()) return false;
  const int folder = OpenFolderBelowRoot(root_, components_, components_.size() - 1, false);
  if (folder < 0) {
    RefreshExists();
    return false;
  }
  FolderGuard guard(folder);
  struct stat info {};
  bool removed = false;
  if (::fstatat(folder, components_.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
    removed = ::unlinkat(folder, components_.back().c_str(), 0) == 0;
  RefreshExists();
  return removed;
}

bool TorrentFile::ReadAt(std::uint64_t position, void* buffer, std::uint32_t count,
                         std::uint32_t* bytesRead) {
  *bytesRead = 0;
  if (handle_ < 0 || position > kMaxFilePosition - count) {
    ErrorStack::Push(TorrentErrors::kFileSeek);
    return false;
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(handle_, out + done, count - done, static_cast<off_t>(position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ErrorStack::Push(TorrentErrors::kFileRead);
      *bytesRead = done;
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  *bytesRead = done;
  return true;
}

bool TorrentFile::WriteAt(std::uint64_t position, const void* data, std::uint32_t count,
                          std::uint32_t* bytesWritten) {
  *bytesWritten = 0;
  if (handle_ < 0 || position > kMaxFilePosition - count) {
    ErrorStack::Push(TorrentErrors::kFileSeek);
    return false;
  }
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(handle_, in + done, count - done, static_cast<off_t>(position + done));
    if (put <= 0) {
      if (put < 0 && errno == EINTR) continue;
      ErrorStack::Push(TorrentErrors::kShortWrite);
      *bytesWritten = done;
      return false;
    }
    done += static_cast<std::uint32_t>(put);
  }
  *bytesWritten = done;
  return true;
}

}  // namespace Component::Torrent
