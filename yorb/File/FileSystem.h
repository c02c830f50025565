#pragma once

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// Windows attribute bits as the program sees them. On this system "read-only"
// is a file without any write permission bit.
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;
constexpr std::uint32_t kAttributeNormal = 0x80;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// File-system codes of GetDocumentsFileSystem.
enum FileSystemCode : int {
  kFileSystemUnknown = -1,
  kFileSystemNtfs = 1,
  kFileSystemUdf = 5,
  kFileSystemCdfs = 6,
  kFileSystemFat = 12,
  kFileSystemExFat = 13,
};

bool IsReadOnlyFile(const Misc::Utf8String& path);
// The attribute word of a status mode (st_mode) the caller has already read.
std::uint32_t AttributesFromMode(std::uint32_t mode);
bool IsReadOnlyAttributes(std::uint32_t attributes);
bool SetReadOnly(const Misc::Utf8String& path, bool readOnly);
// Stores the attribute word (kInvalidAttributes for a missing path); false
// when the path is missing or a directory.
bool GetFileAttributesOf(const Misc::Utf8String& path, std::uint32_t& attributes);
bool SetFileAttributesOf(const Misc::Utf8String& path, std::uint32_t attributes);
bool IsExecutablePath(const Misc::Utf8String& path, bool checkExtension);
bool IsExecutableFile(const Misc::Utf8String& path);

bool MoveLocalFile(const Misc::Utf8String& source, const Misc::Utf8String& target, bool clearReadOnly,
                   int retries);
bool MoveLocalFileReplacing(const Misc::Utf8String& source, const Misc::Utf8String& target,
                            bool clearReadOnly, int retries);

// Seconds since 1970-01-01 UTC; 0 when the status cannot be read.
std::int64_t GetModifiedTime(const Misc::Utf8String& path);
bool SetModifiedTime(const Misc::Utf8String& path, std::int64_t time);
bool GetLocalFileSize(const Misc::Utf8String& path, std::uint32_t& size);
bool ComputeFileSha1(const Misc::Utf8String& path, std::uint8_t (&digest)[20]);

// Only fills an empty string; false when it was not empty or there is no
// documents folder.
bool GetDocumentsFolder(Misc::Utf8String& path);
int GetDocumentsFileSystem();
// The code of a volume's file-system name ("NTFS", "FAT32", ...), -1 when unknown.
int FileSystemCodeOf(const char* fileSystemName);
bool GetEnvironmentText(const char* name, Misc::Utf8String& text);
bool GetUserNameText(Misc::Utf8String& text);
bool GetTempDirectory(Misc::Utf8String& text);

// Directory scans of directory + "\" + pattern ("*" and "?" wildcards, letter
// case ignored as on Windows; "*.*" matches every name).
std::uint64_t SumFileSizes(const Misc::Utf8String& directory, const Misc::Utf8String& pattern);
int ListFiles(std::vector<Misc::Utf8String>& list, const Misc::Utf8String& directory,
              const Misc::Utf8String& pattern);
int ListDirectories(std::vector<Misc::Utf8String>& list, const Misc::Utf8String& directory,
                    const Misc::Utf8String& pattern);

// Finds the platform variant of a data file under the data root.
bool ResolvePlatformFilePath(Misc::Utf8String& out, const Misc::Utf8String& base,
                             const Misc::Utf8String& extension);
bool ResolvePlatformFilePathInPlace(Misc::Utf8String& path, const Misc::Utf8String& extension);

}  // namespace Yorb::File
