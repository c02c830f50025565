#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::File {

// Listeners of the recursive directory operations; returning false stops the walk.
class RemoveListener {
 public:
  virtual ~RemoveListener() = default;
  virtual bool OnRemove(const Misc::Utf8String& path, bool removed, bool isDirectory) = 0;
};

class FindListener {
 public:
  virtual ~FindListener() = default;
  virtual bool OnFind(const Misc::Utf8String& path, bool matched, bool isDirectory) = 0;
};

class CopyListener {
 public:
  virtual ~CopyListener() = default;
  virtual bool OnCopy(const Misc::Utf8String& source, const Misc::Utf8String& target, bool copied) = 0;
};

// Strategy called by the directory walk for each entry; false stops the walk.
// Symbolic links are never followed: the walk reports them as files.
class ExecuteFunctionInterface {
 public:
  virtual ~ExecuteFunctionInterface() = default;
  virtual bool OnFile(const Misc::Utf8String& path, std::int32_t* count) = 0;
  virtual bool OnDirectory(const Misc::Utf8String& path, std::int32_t* count) = 0;
};

// A listener reference is the address of a place holding the listener's
// pointer; the strategies never own the listener.
class ExecuteFunctionRemove : public ExecuteFunctionInterface {
 public:
  ExecuteFunctionRemove(bool force, RemoveListener** listener) : force_(force), listener_(listener) {}
  bool OnFile(const Misc::Utf8String& path, std::int32_t* count) override;
  bool OnDirectory(const Misc::Utf8String& path, std::int32_t* count) override;

 private:
  bool force_;
  RemoveListener** listener_;
};

class ExecuteFunctionFind : public ExecuteFunctionInterface {
 public:
  ExecuteFunctionFind(const Misc::Utf8String& pattern, FindListener** listener)
      : pattern_(pattern), listener_(listener) {}
  bool OnFile(const Misc::Utf8String& path, std::int32_t* count) override;
  bool OnDirectory(const Misc::Utf8String& path, std::int32_t* count) override;

 private:
  Misc::Utf8String pattern_;
  FindListener** listener_;
};

class ExecuteFunctionCopy : public ExecuteFunctionInterface {
 public:
  // Prepares the target: a separator is appended, a missing target directory
  // is created, an existing one loses its read-only attribute when overwriting.
  ExecuteFunctionCopy(const Misc::Utf8String& target, bool overwrite, CopyListener** listener);
  bool OnFile(const Misc::Utf8String& path, std::int32_t* count) override;
  bool OnDirectory(const Misc::Utf8String& path, std::int32_t* count) override;

 private:
  Misc::Utf8String target_;
  bool overwrite_;
  CopyListener** listener_;
};

// Directory operations on the local disk. Paths take either separator.
namespace LocalDir {

bool Exists(const Misc::Utf8String& path);
// Creates the directory and every missing parent; true when it exists afterwards.
bool Create(const Misc::Utf8String& path);
bool IsEmpty(const Misc::Utf8String& path);
bool SetReadOnly(const Misc::Utf8String& path, bool readOnly);
bool SetCurrent(const Misc::Utf8String& path);
bool Rename(const Misc::Utf8String& oldPath, const Misc::Utf8String& newPath);
bool GetFreeSpace(const Misc::Utf8String& path, std::uint64_t& bytes);
bool GetClusterSize(const Misc::Utf8String& path, std::uint32_t& bytes);
// Removes the directory; when recursive, its contents first (count = files
// removed). Symbolic links inside are removed as links, never followed.
bool RemoveDirectory(const Misc::Utf8String& path, bool recursive, RemoveListener** listener,
                     std::int32_t* count);
bool RemoveContents(const Misc::Utf8String& path, RemoveListener** listener, std::int32_t* count);
// Counts (and reports) the files below the directory whose full path matches
// the pattern (WildcardMatch).
bool Find(const Misc::Utf8String& directory, const Misc::Utf8String& pattern, FindListener** listener,
          std::int32_t* count);
bool Copy(const Misc::Utf8String& source, const Misc::Utf8String& target, bool overwrite,
          CopyListener** listener, std::int32_t* count);
// Walks directory + pattern and calls the strategy for each entry.
std::int32_t ExecuteFunction(const Misc::Utf8String& directory, const Misc::Utf8String& pattern,
                             ExecuteFunctionInterface& strategy);

}  // namespace LocalDir

// Byte-wise, case-sensitive match: "*" any run of bytes, "?" exactly one byte.
bool WildcardMatch(const char* text, const char* pattern);

}  // namespace Yorb::File
