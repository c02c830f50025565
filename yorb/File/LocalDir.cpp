#include "yorb/File/LocalDir.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Kernel/ErrorMap.h"
#include "yorb/File/DirectoryScan.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/NativePath.h"

namespace Yorb::File {

using Misc::ErrorStack;
using Misc::Utf8String;

namespace {

std::string Native(const Utf8String& path) {
  return Misc::ToNativePath(path.GetBuffer());
}

bool EndsWithSeparator(const Utf8String& path) {
  const std::uint32_t n = path.GetByteLength();
  return n != 0 && (path.GetByteAt(n - 1) == '\\' || path.GetByteAt(n - 1) == '/');
}

// The last element of a path (after the last separator).
Utf8String FileNameOf(const Utf8String& path) {
  const char* text = path.GetBuffer();
  const char* name = text;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return Utf8String(name);
}

bool IsSymbolicLink(const Utf8String& path) {
  struct stat info;
  return ::lstat(Native(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void SetSystemErrorFromErrno(int error) {
  ErrorStack::SetSystemError(static_cast<ErrorStack::Code>(Platform::Win32ErrorFromErrno(error)));
}

}  // namespace

// ---- strategies ----

bool ExecuteFunctionRemove::OnFile(const Utf8String& path, std::int32_t* count) {
  const bool removed = LocalFile::Remove(path, force_, 0);
  if (removed && count) ++*count;
  if (listener_ && *listener_) {
    if (!(*listener_)->OnRemove(path, removed, false)) {
      ErrorStack::Push(ErrorStack::kRemoveStopped);
      return false;
    }
    return true;
  }
  return removed;
}

bool ExecuteFunctionRemove::OnDirectory(const Utf8String& path, std::int32_t* count) {
  std::int32_t removedFiles = 0;
  const bool removed = LocalDir::RemoveDirectory(path, force_, listener_, &removedFiles);
  if (count) *count += removedFiles;
  if (listener_ && *listener_ && !(*listener_)->OnRemove(path, removed, true)) {
    ErrorStack::Push(ErrorStack::kRemoveStopped);
    return false;
  }
  return removed;
}

bool ExecuteFunctionFind::OnFile(const Utf8String& path, std::int32_t* count) {
  const bool matched = !pattern_.IsEmpty() && WildcardMatch(path.GetBuffer(), pattern_.GetBuffer());
  if (matched && count) ++*count;
  if (listener_ && *listener_ && !(*listener_)->OnFind(path, matched, false)) {
    ErrorStack::Push(ErrorStack::kSearchStopped);
    return false;
  }
  return true;
}

bool ExecuteFunctionFind::OnDirectory(const Utf8String& path, std::int32_t* count) {
  if (listener_ && *listener_) {
    const bool matched = !pattern_.IsEmpty() && WildcardMatch(path.GetBuffer(), pattern_.GetBuffer());
    if (!(*listener_)->OnFind(path, matched, true)) {
      ErrorStack::Push(ErrorStack::kSearchStopped);
      return false;
    }
  }
  std::int32_t found = 0;
  const bool result = LocalDir::Find(path, pattern_, listener_, &found);
  if (count) *count += found;
  return result;
}

ExecuteFunctionCopy::ExecuteFunctionCopy(const Utf8String& target, bool overwrite, CopyListener** listener)
    : target_(target), overwrite_(overwrite), listener_(listener) {
  if (!EndsWithSeparator(target_)) target_.AppendCString("/");
  if (!LocalDir::Exists(target_)) {
    LocalDir::Create(target_);
  } else if (overwrite_) {
    LocalDir::SetReadOnly(target_, false);
  }
}

bool ExecuteFunctionCopy::OnFile(const Utf8String& path, std::int32_t* count) {
  // A symbolic link is not copied: its target may lie outside the tree.
  if (IsSymbolicLink(path)) return true;
  Utf8String targetPath = target_;
  targetPath += FileNameOf(path);
  if (LocalFile::Exists(targetPath) && !overwrite_) return true;
  LocalFile source;
  if (!source.Open(path, "rb", 0)) return false;
  const bool copied = source.CopyToPath(targetPath);
  if (copied && count) ++*count;
  if (listener_ && *listener_) return (*listener_)->OnCopy(path, targetPath, copied);
  return copied;
}

bool ExecuteFunctionCopy::OnDirectory(const Utf8String& path, std::int32_t* count) {
  Utf8String targetDirectory = target_;
  targetDirectory += FileNameOf(path);
  std::int32_t copied = 0;
  const bool result = LocalDir::Copy(path, targetDirectory, overwrite_, listener_, &copied);
  if (count) *count += copied;
  return result;
}

// ---- directory operations ----

namespace LocalDir {

bool Exists(const Utf8String& path) {
  if (path.IsEmpty()) return false;
  struct stat info;
  return ::stat(Native(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Create(const Utf8String& path) {
  if (path.IsEmpty()) return false;
  if (::mkdir(Native(path).c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return Exists(path);
  std::string text(path.GetBuffer(), path.GetByteLength());
  if (text.back() != '\\' && text.back() != '/') text += '\\';
  // Every prefix that ends just before a separator, past the root.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '\\' && text[i] != '/') continue;
    if (text[i - 1] == '\\' || text[i - 1] == '/') continue;
    const Utf8String prefix(text.c_str(), static_cast<int>(i));
    if (::mkdir(Native(prefix).c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return Exists(path);
}

bool IsEmpty(const Utf8String& path) {
  Utf8String search = path;
  if (!EndsWithSeparator(search)) search.AppendCString("\\");
  search.AppendCString("*");
  bool empty = true;
  ScanDirectory(search.GetBuffer(), [&](const DirectoryEntry&) {
    empty = false;
    return false;
  });
  return empty;
}

bool SetReadOnly(const Utf8String& path, bool readOnly) {
  if (!Exists(path)) return false;
  const std::string native = Native(path);
  struct stat info;
  if (::stat(native.c_str(), &info) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  ::chmod(native.c_str(), mode);
  return true;
}

bool SetCurrent(const Utf8String& path) {
  return ::chdir(Native(path).c_str()) == 0;
}

bool Rename(const Utf8String& oldPath, const Utf8String& newPath) {
  return std::rename(Native(oldPath).c_str(), Native(newPath).c_str()) == 0;
}

bool GetFreeSpace(const Utf8String& path, std::uint64_t& bytes) {
  struct statvfs info;
  if (::statvfs(Native(path).c_str(), &info) != 0) {
    SetSystemErrorFromErrno(errno);
    return false;
  }
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return true;
}

bool GetClusterSize(const Utf8String& path, std::uint32_t& bytes) {
  struct statvfs info;
  if (::statvfs(Native(path).c_str(), &info) != 0) {
    SetSystemErrorFromErrno(errno);
    return false;
  }
  bytes = static_cast<std::uint32_t>(info.f_bsize);
  return true;
}

bool RemoveDirectory(const Utf8String& path, bool recursive, RemoveListener** listener, std::int32_t* count) {
  // A link in place of the directory is not walked: its contents lie elsewhere.
  if (IsSymbolicLink(path)) {
    SetSystemErrorFromErrno(ENOTDIR);
    return false;
  }
  if (recursive) {
    ExecuteFunctionRemove strategy(true, listener);
    const std::int32_t removed = ExecuteFunction(path, Utf8String("*"), strategy);
    if (count) *count = removed;
  } else {
    ErrorStack::Clear();
    if (count) *count = 0;
  }
  if (ErrorStack::HasError()) return false;
  if (::rmdir(Native(path).c_str()) != 0) {
    SetSystemErrorFromErrno(errno);
    return false;
  }
  return true;
}

bool RemoveContents(const Utf8String& path, RemoveListener** listener, std::int32_t* count) {
  if (!Exists(path)) {
    ErrorStack::Set(ErrorStack::kRemoveDirectoryMissing);
    return false;
  }
  if (IsSymbolicLink(path)) {
    SetSystemErrorFromErrno(ENOTDIR);
    return false;
  }
  ExecuteFunctionRemove strategy(true, listener);
  const std::int32_t removed = ExecuteFunction(path, Utf8String("*"), strategy);
  if (count) *count = removed;
  if (ErrorStack::HasError()) return false;
  return IsEmpty(path);
}

bool Find(const Utf8String& directory, const Utf8String& pattern, FindListener** listener,
          std::int32_t* count) {
  if (!Exists(directory)) {
    ErrorStack::Set(ErrorStack::kSearchDirectoryMissing);
    return false;
  }
  ExecuteFunctionFind strategy(pattern, listener);
  const std::int32_t found = ExecuteFunction(directory, Utf8String("*"), strategy);
  if (count) *count = found;
  return !ErrorStack::HasError();
}

bool Copy(const Utf8String& source, const Utf8String& target, bool overwrite, CopyListener** listener,
          std::int32_t* count) {
  if (!Exists(source)) {
    ErrorStack::Set(ErrorStack::kCopySourceMissing);
    return false;
  }
  if (target.IsEmpty()) {
    ErrorStack::Set(ErrorStack::kCopyTargetEmpty);
    return false;
  }
  ExecuteFunctionCopy strategy(target, overwrite, listener);
  const std::int32_t copied = ExecuteFunction(source, Utf8String("*"), strategy);
  if (count) *count = copied;
  return !ErrorStack::HasError();
}

std::int32_t ExecuteFunction(const Utf8String& directory, const Utf8String& pattern,
                             ExecuteFunctionInterface& strategy) {
  ErrorStack::Clear();
  Utf8String base = directory;
  if (!EndsWithSeparator(base)) base.AppendCString("\\");
  Utf8String search = base;
  search += pattern;
  std::int32_t count = 0;
  ScanDirectory(search.GetBuffer(), [&](const DirectoryEntry& entry) {
    Utf8String fullPath = base;
    fullPath.AppendCString(entry.name.c_str());
    const bool goOn =
        entry.isDirectory ? strategy.OnDirectory(fullPath, &count) : strategy.OnFile(fullPath, &count);
    if (!goOn) return false;
    ErrorStack::Clear();
    return true;
  });
  return count;
}

}  // namespace LocalDir

bool WildcardMatch(const char* text, const char* pattern) {
  // Iterative form of the recursive match: on a mismatch the last "*" takes one
  // more byte.
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  for (;;) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starText = text;
      continue;
    }
    if (*text == 0) {
      if (*pattern == 0) return true;
    } else if (*pattern == '?' || *pattern == *text) {
      ++text;
      ++pattern;
      continue;
    }
    if (!starPattern || *starText == 0) return false;
    pattern = starPattern;
    text = ++starText;
  }
}

}  // namespace Yorb::File
