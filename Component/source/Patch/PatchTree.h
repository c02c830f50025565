#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// An owned file descriptor, closed with its holder.
class TreeDescriptor {
 public:
  TreeDescriptor() = default;
  explicit TreeDescriptor(int fd) : fd_(fd) {}
  ~TreeDescriptor() { Reset(); }
  TreeDescriptor(TreeDescriptor&& other) noexcept : fd_(other.Release()) {}
  TreeDescriptor& operator=(TreeDescriptor&& other) noexcept;
  TreeDescriptor(const TreeDescriptor&) = delete;
  TreeDescriptor& operator=(const TreeDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Splits a path of a patch into its parts below the root ("\" counts as
// "/"). False for anything but a plain relative path: empty, absolute, a
// drive form ("C:"), a NUL byte, or an empty, "." or ".." part.
bool SplitPatchPath(const Yorb::Misc::Utf8String& path, std::vector<std::string>& parts);

// How a walk down the installation tree ended.
enum class TreeWalk {
  kOpened,   // every directory on the way is open
  kMissing,  // a part is absent, or something other than a directory
  kLink,     // a part is a symbolic link: nothing below it is touched
  kFailed,   // the system refused
};

// The installation root, opened once; every path of a patch is reached from
// it one directory at a time without following a symbolic link, so that no
// name of the patch can lead outside the root.
class PatchTree {
 public:
  bool Open(const Yorb::Misc::Utf8String& root);
  void Close() { root_.Reset(); }
  bool IsOpen() const { return root_.IsOpen(); }

  // Opens the directory that holds parts[count - 1]'s parent chain, that is
  // the first `count` parts as directories (count 0: the root itself). With
  // create, missing directories are made.
  TreeWalk OpenDirectory(const std::vector<std::string>& parts, std::size_t count, bool create,
                         TreeDescriptor& out) const;

 private:
  TreeDescriptor root_;
};

// The status of a name inside an open directory, never following a link;
// false when it does not exist (or cannot be read).
bool StatAt(int directory, const std::string& name, struct stat& info);
// Writes everything; false on any failure.
bool WriteAll(int fd, const void* bytes, std::size_t count);

}  // namespace Component::Patch
