#include "yorb/File/LocalFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/ReadLog.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/NativePath.h"

namespace Yorb::File {

using Misc::ErrorStack;
using Misc::Utf8String;

namespace {

// The system's spelling of a run-time open mode: access letter, "+", and
// close-on-exec (the program's files are never inherited).
std::string SystemMode(const char* mode) {
  std::string result;
  for (const char* p = mode; *p; ++p) {
    if ((*p == 'r' || *p == 'w' || *p == 'a') && result.empty()) result += *p;
  }
  if (result.empty()) return result;
  if (std::strchr(mode, '+')) result += '+';
  result += 'e';
  return result;
}

bool ModeWrites(const char* mode) {
  return std::strpbrk(mode, "wa+") != nullptr;
}

// The path with either separator written as the system's.
std::string SlashedPath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// The size of a file just opened for reading (0 when it cannot be told), from
// the status of the open stream when the caller has it. A
// regular file's size comes from its attributes, and the stream then reads
// through `buffer` (the run-time library would otherwise ask the system for the
// attributes again to size a buffer of its own); anything else is measured by
// seeking to its end, as the run-time library reports it, and keeps the
// library's own buffering.
std::uint32_t SizeAtOpen(std::FILE* stream, const struct stat* opened, char* buffer, std::size_t bufferSize) {
  struct stat info;
  if (opened) info = *opened;
  if ((opened || ::fstat(::fileno(stream), &info) == 0) && S_ISREG(info.st_mode)) {
    std::setvbuf(stream, buffer, _IOFBF, bufferSize);
    return info.st_size > 0 ? static_cast<std::uint32_t>(info.st_size) : 0;
  }
  std::fseek(stream, 0, SEEK_END);
  const long end = std::ftell(stream);
  std::fseek(stream, 0, SEEK_SET);
  return end > 0 ? static_cast<std::uint32_t>(end) : 0;
}

// A "w" mode on a file that exists under exactly `native`: opened without
// creating (so nothing new can appear beside a name of another case),
// checked and emptied, in two system calls besides the open and close the
// run-time library's own open makes. Null, with `missing` set, when nothing
// stands under the name; null otherwise whenever the general open must decide
// (a folder, a read-only file, a file that cannot be read or emptied).
std::FILE* OpenForRewrite(const std::string& native, bool& missing) {
  std::FILE* stream = std::fopen(native.c_str(), "r+e");
  if (!stream) {
    missing = errno == ENOENT || errno == ENOTDIR;
    return nullptr;
  }
  struct stat status;
  if (::fstat(::fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) ||
      IsReadOnlyAttributes(AttributesFromMode(status.st_mode)) || ::ftruncate(::fileno(stream), 0) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

}  // namespace

LocalFile::LocalFile() {
  lineBuffer_[0] = 0;
}

LocalFile::~LocalFile() {
  Close();
}

bool LocalFile::Open(const Utf8String& path, const char* mode, int retries) {
  Close();
  if (!mode) mode = "";
  const std::string systemMode = SystemMode(mode);
  const bool writes = ModeWrites(mode);
  // The name as written is tried first. A mode that never creates a file
  // looks for a name that differs in case only when the open finds nothing.
  // A creating mode looks before it opens, but only when nothing stands under
  // the name as written, so that writing to another case of an existing
  // file's name writes that file instead of making a second one; the folder
  // is read only for a name about to be made.
  const bool creates = systemMode.empty() || systemMode[0] != 'r';
  // The system refuses a folder to a stream that writes (EISDIR).
  const bool opensForWriting = creates || systemMode.find('+') != std::string::npos;
  std::string native = SlashedPath(path.GetBuffer());
  // The status of `native` for writers, read once a try.
  struct stat status;
  bool statusKnown = false;
  bool present = false;
  auto lookUp = [&]() -> int {
    present = ::stat(native.c_str(), &status) == 0;
    statusKnown = true;
    return present ? 0 : errno;
  };
  std::FILE* rewritten = nullptr;
  if (creates && !systemMode.empty()) {
    bool missing = false;
    if (systemMode[0] == 'w') {
      rewritten = OpenForRewrite(native, missing);
      statusKnown = missing;  // and nothing is present
    } else {
      const int found = lookUp();
      missing = found == ENOENT || found == ENOTDIR;
    }
    if (missing) {
      std::string resolved = Misc::ToNativePath(path.GetBuffer());
      if (resolved != native) {
        native = std::move(resolved);
        lookUp();
      }
    }
  }
  int error = 0;
  auto attempt = [&]() -> std::FILE* {
    if (systemMode.empty()) {
      error = EINVAL;
      return nullptr;
    }
    // A read-only file refuses writers, whatever the caller's privileges.
    if (writes) {
      if (!statusKnown) lookUp();
      statusKnown = false;  // a later try looks again
      if (present && IsReadOnlyAttributes(AttributesFromMode(status.st_mode))) {
        error = EACCES;
        return nullptr;
      }
    }
    std::FILE* stream = std::fopen(native.c_str(), systemMode.c_str());
    error = stream ? 0 : errno;
    if (error == EISDIR) error = EACCES;  // writers are refused a folder the same way
    // A folder opens as a stream for reading here (never for writing) but
    // never as a file on the system the data was made for; read as one, its
    // size is garbage (gigabytes).
    if (stream && !opensForWriting && (::fstat(::fileno(stream), &status) != 0 || S_ISDIR(status.st_mode))) {
      std::fclose(stream);
      error = EACCES;
      return nullptr;
    }
    return stream;
  };
  std::FILE* stream = rewritten ? rewritten : attempt();
  if (!stream && !creates && (error == ENOENT || error == ENOTDIR)) {
    std::string resolved = Misc::ToNativePath(path.GetBuffer());
    if (resolved != native) {
      native = std::move(resolved);
      stream = attempt();
    }
  }
  if (!stream && retries > 0 && Exists(path) && !IsReadOnlyFile(path)) {
    for (int i = 0; i < retries && !stream; ++i) {
      Platform::Sleep(kRetryPauseMs);
      stream = attempt();
    }
  }
  if (!stream) {
    ErrorStack::SetCrtError(Platform::CrtErrnoFromErrno(error));
    return false;
  }
  stream_ = stream;
  if (std::strchr(mode, 'r')) readable_ = true;
  if (std::strchr(mode, 't')) text_ = true;
  if (std::strchr(mode, 'r')) {
    ReadLog::Opened(stream_, native);
    size_ = SizeAtOpen(stream_, opensForWriting ? nullptr : &status, streamBuffer_, sizeof(streamBuffer_));
  } else {
    size_ = 0;
  }
  return true;
}

int LocalFile::Close() {
  if (!stream_) return 0;
  ReadLog::Closed(stream_);
  const int result = std::fclose(stream_);
  stream_ = nullptr;
  return result;
}

std::uint32_t LocalFile::Read(void* buffer, std::uint32_t count) {
  if (!stream_) {
    ErrorStack::Set(ErrorStack::kFileNotOpen);
    return 0;
  }
  if (!buffer || count == 0) return 0;
  if (!text_) {
    const auto n = static_cast<std::uint32_t>(std::fread(buffer, 1, count, stream_));
    ReadLog::AddByHandle(stream_, n);
    return n;
  }
  // Text mode: CR LF reads as LF.
  auto* out = static_cast<char*>(buffer);
  std::uint32_t n = 0;
  while (n < count) {
    int c = std::fgetc(stream_);
    if (c == EOF) break;
    if (c == '\r') {
      const int next = std::fgetc(stream_);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, stream_);
      }
    }
    out[n++] = static_cast<char>(c);
  }
  ReadLog::AddByHandle(stream_, n);
  return n;
}

std::uint32_t LocalFile::WriteRaw(const void* buffer, std::uint32_t count) {
  if (!text_) return static_cast<std::uint32_t>(std::fwrite(buffer, 1, count, stream_));
  // Text mode: LF is written as CR LF; the count is of the caller's bytes.
  const auto* in = static_cast<const char*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    const void* lf = std::memchr(in + done, '\n', count - done);
    const std::uint32_t run =
        lf ? static_cast<std::uint32_t>(static_cast<const char*>(lf) - (in + done)) : count - done;
    if (run != 0 && std::fwrite(in + done, 1, run, stream_) != run) break;
    done += run;
    if (!lf) break;
    if (std::fwrite("\r\n", 1, 2, stream_) != 2) break;
    ++done;
  }
  return done;
}

std::uint32_t LocalFile::Write(const void* buffer, std::uint32_t count) {
  if (!stream_ || !buffer || count == 0) {
    ErrorStack::Set(ErrorStack::kFileNotOpen);
    return 0;
  }
  return WriteRaw(buffer, count);
}

bool LocalFile::Printf(const char* format, ...) {
  if (!stream_ || !text_ || !format) return false;
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(lineBuffer_, kLineBufferSize, format, args);
  va_end(args);
  if (length < 0) return false;
  const std::uint32_t bytes = static_cast<std::uint32_t>(length) < kLineBufferSize
                                  ? static_cast<std::uint32_t>(length)
                                  : kLineBufferSize - 1;
  // The formatted text goes out as it is: a percent sign in it is not a format.
  return WriteRaw(lineBuffer_, bytes) == bytes;
}

bool LocalFile::ReadLine(Utf8String& line) {
  line.Clear();
  if (!stream_) return false;
  if (!std::fgets(lineBuffer_, kLineBufferSize, stream_)) return false;
  std::size_t length = std::strlen(lineBuffer_);
  ReadLog::AddByHandle(stream_, length);
  if (text_ && length >= 2 && lineBuffer_[length - 2] == '\r' && lineBuffer_[length - 1] == '\n') {
    lineBuffer_[length - 2] = '\n';
    --length;
  }
  line.AssignBytes(lineBuffer_, static_cast<std::uint32_t>(length));
  return true;
}

bool LocalFile::CopyTo(LocalFile& target) {
  if (!stream_) {
    ErrorStack::Set(ErrorStack::kFileNotOpen);
    return false;
  }
  for (;;) {
    const std::size_t got = std::fread(lineBuffer_, 1, kCopyBlockSize, stream_);
    if (got == 0) break;
    target.Write(lineBuffer_, static_cast<std::uint32_t>(got));
  }
  return std::feof(stream_) != 0;
}

bool LocalFile::CopyToPath(const Utf8String& path) {
  if (!stream_) {
    ErrorStack::Set(ErrorStack::kFileNotOpen);
    return false;
  }
  LocalFile target;
  if (!target.Open(path, "wb", 0)) return false;
  const bool copied = CopyTo(target);
  return target.Close() == 0 && copied;
}

std::uint32_t LocalFile::GetSize() const {
  ErrorStack::Clear();
  if (!stream_) ErrorStack::Set(ErrorStack::kFileNotOpen);
  return size_;
}

bool LocalFile::Seek(std::int64_t offset, int origin) {
  return stream_ && fseeko(stream_, static_cast<off_t>(offset), origin) == 0;
}

std::int64_t LocalFile::Tell() const {
  return stream_ ? static_cast<std::int64_t>(ftello(stream_)) : -1;
}

bool LocalFile::Exists(const Utf8String& path) {
  struct stat info;
  const std::string native = Misc::ToNativePath(path.GetBuffer());
  return ::stat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool LocalFile::Remove(const Utf8String& path, bool clearReadOnly, int retries) {
  const std::string native = Misc::ToNativePath(path.GetBuffer());
  // A symbolic link is removed as a link; its target's attributes are not ours.
  struct stat info;
  const bool isLink = ::lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  // Windows keeps read-only files from being deleted; so does this stand-in.
  auto removeOnce = [&]() -> int {
    if (!isLink && IsReadOnlyFile(path)) return EACCES;
    return ::unlink(native.c_str()) == 0 ? 0 : errno;
  };
  for (;;) {
    int error = removeOnce();
    if (error == 0) return true;
    if (!isLink && !Exists(path)) {
      ErrorStack::Set(ErrorStack::kFileNotFound);
      return false;
    }
    if (clearReadOnly && !isLink) {
      SetReadOnly(path, false);
      error = removeOnce();
      if (error == 0) return true;
    }
    if (retries <= 0) {
      ErrorStack::SetSystemError(static_cast<ErrorStack::Code>(Platform::Win32ErrorFromErrno(error)));
      return false;
    }
    --retries;
    Platform::Sleep(kRetryPauseMs);
  }
}

}  // namespace Yorb::File
