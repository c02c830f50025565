#include "yorb/File/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/Kernel/Environment.h"
#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/DirectoryScan.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/NativePath.h"

namespace Yorb::File {

using Misc::ErrorStack;
using Misc::Utf8String;

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string Native(const Utf8String& path) {
  return Misc::ToNativePath(path.GetBuffer());
}

std::uint32_t AttributesOf(const std::string& native) {
  struct stat info;
  if (::stat(native.c_str(), &info) != 0) return kInvalidAttributes;
  return AttributesFromMode(info.st_mode);
}

bool ChangeWriteBits(const std::string& native, bool readOnly) {
  struct stat info;
  if (::stat(native.c_str(), &info) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  mode = readOnly ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  return ::chmod(native.c_str(), mode) == 0;
}

bool HasExeExtension(const Utf8String& path) {
  const char* text = path.GetBuffer();
  const char* dot = std::strrchr(text, '.');
  if (!dot || std::strpbrk(dot, "\\/")) return false;
  Utf8String extension(dot + 1);
  extension.ToLower();
  return extension.Equals("exe");
}

void ListEntries(std::vector<Utf8String>* list, std::uint64_t* sum, const Utf8String& directory,
                 const Utf8String& pattern, bool directories) {
  Utf8String search = directory;
  search.AppendCString("\\");
  search += pattern;
  ScanDirectory(search.GetBuffer(), [&](const DirectoryEntry& entry) {
    if (entry.isDirectory != directories) return true;
    if (sum) *sum += entry.size;
    if (list) {
      Utf8String path = directory;
      path.AppendCString("\\");
      path.AppendCString(entry.name.c_str());
      list->push_back(path);
    }
    return true;
  });
}

// The name of the first matched entry, searching data root + pattern.
bool FindFirstName(const Utf8String& pattern, std::string& name) {
  Utf8String search = GetDataRoot();
  search += pattern;
  bool found = false;
  ScanDirectory(search.GetBuffer(), [&](const DirectoryEntry& entry) {
    name = entry.name;
    found = true;
    return false;
  });
  return found;
}

// The directory part of a path with its separator ("" when it has none).
Utf8String DirectoryWithSeparator(const Utf8String& path) {
  const char* text = path.GetBuffer();
  const char* cut = nullptr;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '/') cut = p;
  }
  return cut ? Utf8String(text, static_cast<int>(cut - text + 1)) : Utf8String();
}

}  // namespace

std::uint32_t AttributesFromMode(std::uint32_t mode) {
  std::uint32_t attributes = 0;
  if (S_ISDIR(mode)) attributes |= kAttributeDirectory;
  if ((mode & kWriteBits) == 0) attributes |= kAttributeReadOnly;
  return attributes ? attributes : kAttributeNormal;
}

bool IsReadOnlyFile(const Utf8String& path) {
  return IsReadOnlyAttributes(AttributesOf(Native(path)));
}

bool IsReadOnlyAttributes(std::uint32_t attributes) {
  if (attributes == kInvalidAttributes) return false;
  if (attributes & kAttributeDirectory) return false;
  return (attributes & kAttributeReadOnly) != 0;
}

bool SetReadOnly(const Utf8String& path, bool readOnly) {
  const std::string native = Native(path);
  const std::uint32_t attributes = AttributesOf(native);
  if (attributes == kInvalidAttributes || (attributes & kAttributeDirectory)) return false;
  return ChangeWriteBits(native, readOnly);
}

bool GetFileAttributesOf(const Utf8String& path, std::uint32_t& attributes) {
  attributes = AttributesOf(Native(path));
  return attributes != kInvalidAttributes && !(attributes & kAttributeDirectory);
}

bool SetFileAttributesOf(const Utf8String& path, std::uint32_t attributes) {
  const std::string native = Native(path);
  const std::uint32_t current = AttributesOf(native);
  if (current == kInvalidAttributes || (current & kAttributeDirectory)) return false;
  // Only the read-only bit has a counterpart here.
  return ChangeWriteBits(native, (attributes & kAttributeReadOnly) != 0);
}

bool IsExecutablePath(const Utf8String& path, bool checkExtension) {
  return LocalFile::Exists(path) && (!checkExtension || HasExeExtension(path));
}

bool IsExecutableFile(const Utf8String& path) {
  return IsExecutablePath(path, true);
}

bool MoveLocalFile(const Utf8String& source, const Utf8String& target, bool clearReadOnly, int retries) {
  if (!LocalFile::Exists(source)) {
    ErrorStack::Set(ErrorStack::kFileNotFound);
    return false;
  }
  const std::string from = Native(source);
  for (;;) {
    // Like a Windows move, an existing target is not replaced.
    const std::string to = Native(target);
    int error = 0;
    if (::access(to.c_str(), F_OK) == 0) {
      error = EEXIST;
    } else if (std::rename(from.c_str(), to.c_str()) == 0) {
      return true;
    } else {
      error = errno;
    }
    if (clearReadOnly) {
      SetReadOnly(source, false);
      if (error != EEXIST && std::rename(from.c_str(), to.c_str()) == 0) return true;
    }
    if (retries <= 0) {
      ErrorStack::SetSystemError(static_cast<ErrorStack::Code>(Platform::Win32ErrorFromErrno(error)));
      return false;
    }
    --retries;
    Platform::Sleep(LocalFile::kRetryPauseMs);
  }
}

bool MoveLocalFileReplacing(const Utf8String& source, const Utf8String& target, bool clearReadOnly,
                            int retries) {
  if (!LocalFile::Exists(source)) {
    ErrorStack::Set(ErrorStack::kFileNotFound);
    return false;
  }
  for (;;) {
    if (LocalFile::Exists(target)) LocalFile::Remove(target, true, 0);
    if (MoveLocalFile(source, target, clearReadOnly, 0)) return true;
    if (retries <= 0) return false;
    --retries;
    Platform::Sleep(LocalFile::kRetryPauseMs);
  }
}

std::int64_t GetModifiedTime(const Utf8String& path) {
  struct stat info;
  if (::stat(Native(path).c_str(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_mtime);
}

bool SetModifiedTime(const Utf8String& path, std::int64_t time) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(time);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0;
}

bool GetLocalFileSize(const Utf8String& path, std::uint32_t& size) {
  LocalFile file;
  if (!file.Open(path, "rb", 0)) return false;
  size = file.GetSize();
  return true;
}

bool ComputeFileSha1(const Utf8String& path, std::uint8_t (&digest)[20]) {
  LocalFile file;
  if (!file.Open(path, "rb", 0)) return false;
  Crypt::Sha1Context context;
  Crypt::Sha1::Reset(&context);
  std::uint8_t block[2048];
  for (;;) {
    const std::uint32_t got = file.Read(block, sizeof(block));
    if (got == 0) break;
    Crypt::Sha1::Input(&context, block, got);
  }
  return Crypt::Sha1::Result(&context, digest) == Crypt::Sha1::kSuccess;
}

bool GetDocumentsFolder(Utf8String& path) {
  if (!path.IsEmpty()) return false;
  std::string folder;
  if (!Platform::GetDocumentsFolder(folder)) return false;
  path.AssignBytes(folder.data(), static_cast<std::uint32_t>(folder.size()));
  return true;
}

int FileSystemCodeOf(const char* name) {
  struct Entry {
    const char* name;
    int code;
  };
  static constexpr Entry kCodes[] = {{"NTFS", kFileSystemNtfs}, {"FAT", kFileSystemFat},
                                     {"FAT12", kFileSystemFat}, {"FAT16", kFileSystemFat},
                                     {"FAT32", kFileSystemFat}, {"CDFS", kFileSystemCdfs},
                                     {"UDF", kFileSystemUdf},   {"EXFAT", kFileSystemExFat}};
  if (!name) return kFileSystemUnknown;
  for (const Entry& entry : kCodes) {
    if (std::strcmp(entry.name, name) == 0) return entry.code;
  }
  return kFileSystemUnknown;
}

int GetDocumentsFileSystem() {
  Utf8String folder;
  if (!GetDocumentsFolder(folder)) return kFileSystemUnknown;
  // The folder need not exist yet; its nearest existing parent is on the volume.
  std::string path = Native(folder);
  struct statfs info;
  while (::statfs(path.c_str(), &info) != 0) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos || path.size() <= 1) return kFileSystemUnknown;
    path.resize(cut == 0 ? 1 : cut);
  }
  // Linux names volumes by magic number; those with a Windows name map to it.
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x5346544eUL:
      return FileSystemCodeOf("NTFS");
    case 0x4d44UL:
      return FileSystemCodeOf("FAT32");
    case 0x9660UL:
      return FileSystemCodeOf("CDFS");
    case 0x15013346UL:
      return FileSystemCodeOf("UDF");
    case 0x2011BAB0UL:
      return FileSystemCodeOf("EXFAT");
    default:
      return kFileSystemUnknown;
  }
}

bool GetEnvironmentText(const char* name, Utf8String& text) {
  const std::optional<std::string> value = Platform::GetEnvironmentString(name);
  if (!value) return false;
  text.AssignBytes(value->data(), static_cast<std::uint32_t>(value->size()));
  return true;
}

bool GetUserNameText(Utf8String& text) {
  return GetEnvironmentText("USERNAME", text);
}

bool GetTempDirectory(Utf8String& text) {
  return GetEnvironmentText("TEMP", text);
}

std::uint64_t SumFileSizes(const Utf8String& directory, const Utf8String& pattern) {
  std::uint64_t sum = 0;
  ListEntries(nullptr, &sum, directory, pattern, false);
  return sum;
}

int ListFiles(std::vector<Utf8String>& list, const Utf8String& directory, const Utf8String& pattern) {
  list.clear();
  ListEntries(&list, nullptr, directory, pattern, false);
  return static_cast<int>(list.size());
}

int ListDirectories(std::vector<Utf8String>& list, const Utf8String& directory, const Utf8String& pattern) {
  list.clear();
  ListEntries(&list, nullptr, directory, pattern, true);
  return static_cast<int>(list.size());
}

bool ResolvePlatformFilePath(Utf8String& out, const Utf8String& base, const Utf8String& extension) {
  if (IsPlainDataLayout()) {
    out = base;
    Utf8String full = GetDataRoot();
    full += base;
    return LocalFile::Exists(full);
  }
  out = base;
  out.AppendCString(".win32");
  out += extension;
  Utf8String full = GetDataRoot();
  full += out;
  if (LocalFile::Exists(full)) return true;
  const char* const kMiddles[] = {".*win32", ".*le", ""};
  std::string name;
  for (const char* middle : kMiddles) {
    out = base;
    out.AppendCString(middle);
    out += extension;
    if (FindFirstName(out, name)) {
      out = DirectoryWithSeparator(base);
      out.AppendCString(name.c_str());
      return true;
    }
  }
  return false;
}

bool ResolvePlatformFilePathInPlace(Utf8String& path, const Utf8String& extension) {
  const Utf8String base = path;
  return ResolvePlatformFilePath(path, base, extension);
}

}  // namespace Yorb::File
