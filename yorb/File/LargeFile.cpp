#include "yorb/File/LargeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Kernel/ErrorMap.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalDir.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/NativePath.h"

namespace Yorb::File {

using Misc::ErrorStack;
using Misc::Utf8String;

namespace {

void PushSystemError(int error) {
  ErrorStack::SetSystemError(static_cast<ErrorStack::Code>(Platform::Win32ErrorFromErrno(error)));
}

Utf8String DirectoryOf(const Utf8String& path) {
  const char* text = path.GetBuffer();
  const char* cut = nullptr;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '/') cut = p;
  }
  return cut ? Utf8String(text, static_cast<int>(cut - text)) : Utf8String();
}

}  // namespace

LargeFile::~LargeFile() {
  Close();
}

bool LargeFile::Open(const Utf8String& path, const char* mode) {
  if (!mode) return false;
  Close();
  const char* letter = std::strchr(mode, 'r');
  int flags = 0;
  bool append = false;
  bool creates = true;
  if (letter) {
    flags = letter[1] == '+' ? O_RDWR : O_RDONLY;
    creates = false;
  } else if ((letter = std::strchr(mode, 'w'))) {
    flags = (letter[1] == '+' ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
  } else if ((letter = std::strchr(mode, 'a'))) {
    flags = (letter[1] == '+' ? O_RDWR : O_WRONLY) | O_CREAT;
    append = true;
  } else {
    return false;
  }
  flags |= O_CLOEXEC;
  const bool writes = (flags & (O_WRONLY | O_RDWR)) != 0;
  // A read-only file refuses writers, whatever the caller's privileges.
  if (writes && IsReadOnlyFile(path)) return false;
  int handle = ::open(Misc::ToNativePath(path.GetBuffer()).c_str(), flags, 0666);
  if (handle < 0 && creates) {
    const Utf8String directory = DirectoryOf(path);
    if (!directory.IsEmpty() && !LocalDir::Exists(directory) && LocalDir::Create(directory)) {
      handle = ::open(Misc::ToNativePath(path.GetBuffer()).c_str(), flags, 0666);
    }
  }
  if (handle < 0) return false;
  if (append && ::lseek(handle, 0, SEEK_END) < 0) {
    ::close(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

void LargeFile::Close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

bool LargeFile::GetSize(std::uint64_t* size) const {
  if (!size) return false;
  struct stat info;
  if (handle_ < 0 || ::fstat(handle_, &info) != 0) return false;
  *size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool LargeFile::Seek(std::int64_t offset, int origin, std::uint64_t* position) {
  if (!position || origin < 0 || origin > 2) return false;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const off_t result = ::lseek(handle_, static_cast<off_t>(offset), kWhence[origin]);
  if (result < 0) return false;
  *position = static_cast<std::uint64_t>(result);
  return true;
}

bool LargeFile::Tell(std::uint64_t* position) const {
  if (!position) return false;
  const off_t result = ::lseek(handle_, 0, SEEK_CUR);
  if (result < 0) return false;
  *position = static_cast<std::uint64_t>(result);
  return true;
}

bool LargeFile::Read(void* buffer, std::uint32_t count, std::uint32_t* bytesRead) {
  if (!buffer || !bytesRead) {
    ErrorStack::Set(ErrorStack::kLargeFileNoBuffer);
    return false;
  }
  ssize_t got;
  do {
    got = ::read(handle_, buffer, count);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    PushSystemError(errno);
    return false;
  }
  *bytesRead = static_cast<std::uint32_t>(got);
  return true;
}

bool LargeFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* bytesWritten) {
  if (!buffer || !bytesWritten) {
    ErrorStack::Set(ErrorStack::kLargeFileNoBuffer);
    return false;
  }
  // The system's write call writes everything or fails; so does this one.
  std::uint32_t done = 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (done < count) {
    const ssize_t put = ::write(handle_, in + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      PushSystemError(errno);
      return false;
    }
    done += static_cast<std::uint32_t>(put);
  }
  *bytesWritten = done;
  return true;
}

bool LargeFile::CopyAllFrom(LargeFile& source, std::uint64_t* bytesCopied) {
  if (!bytesCopied) return false;
  std::uint8_t block[kCopyBlockSize];
  std::uint64_t total = 0;
  for (;;) {
    std::uint32_t got = 0;
    if (!source.Read(block, kCopyBlockSize, &got) || got == 0) break;
    std::uint32_t put = 0;
    if (!Write(block, got, &put)) return false;
    total += put;
  }
  *bytesCopied = total;
  return true;
}

bool LargeFile::CopyFrom(LargeFile& source, std::uint64_t count, std::uint64_t* bytesCopied) {
  if (!bytesCopied) return false;
  std::uint8_t block[kCopyBlockSize];
  std::uint64_t total = 0;
  while (total < count) {
    const std::uint32_t want =
        count - total < kCopyBlockSize ? static_cast<std::uint32_t>(count - total) : kCopyBlockSize;
    std::uint32_t got = 0;
    if (!source.Read(block, want, &got)) return false;
    if (got == 0) break;
    std::uint32_t put = 0;
    if (!Write(block, got, &put) || put < got) return false;
    total += put;
  }
  *bytesCopied = total;
  return true;
}

}  // namespace Yorb::File
