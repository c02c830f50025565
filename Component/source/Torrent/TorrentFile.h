#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// One file of a torrent's layout: where it lies in the torrent's byte range
// and where on disk. The file is reached only below the download root: each
// component is opened from its parent folder without following a symbolic
// link, so a link planted anywhere below the root is refused, never walked.
class TorrentFile {
 public:
  static constexpr int kClosed = 0;
  static constexpr int kRead = 1;
  static constexpr int kReadWrite = 3;

  TorrentFile() = default;
  ~TorrentFile();
  TorrentFile(const TorrentFile&) = delete;
  TorrentFile& operator=(const TorrentFile&) = delete;
  TorrentFile(TorrentFile&& other) noexcept;
  TorrentFile& operator=(TorrentFile&& other) noexcept;

  // `root` is the download folder as the system takes it; `components` the
  // file's path below it (the torrent's name first). 20018 without
  // components, 20019 while the file is open. Refreshes needs-create.
  bool Set(const std::string& root, std::vector<std::string> components, std::uint64_t length,
           std::uint64_t offset);
  // needs-create = the file is not there (or not reachable inside the root).
  void RefreshExists();
  bool IsOpenFor(int mode) const { return handle_ >= 0 && (openMode_ & mode) == mode; }
  // Opens for kRead or kReadWrite; a missing file is created (and then open
  // for both). 20019 for no path or mode, 20020 when the open fails.
  bool Open(int mode, std::uint32_t tick);
  void Close();
  // Closes and deletes the file when it is a regular file inside the root.
  bool Remove();

  // Reads up to `count` bytes at `position`; fewer at the end of the file.
  bool ReadAt(std::uint64_t position, void* buffer, std::uint32_t count, std::uint32_t* bytesRead);
  // Writes all `count` bytes at `position`.
  bool WriteAt(std::uint64_t position, const void* data, std::uint32_t count, std::uint32_t* bytesWritten);

  const Yorb::Misc::Utf8String& GetPath() const { return path_; }
  const std::vector<std::string>& GetComponents() const { return components_; }
  std::uint64_t GetLength() const { return length_; }
  std::uint64_t GetOffset() const { return offset_; }
  std::uint32_t GetOpenTime() const { return openTime_; }
  int GetOpenMode() const { return openMode_; }
  bool NeedsCreate() const { return needsCreate_; }

 private:
  Yorb::Misc::Utf8String path_;
  std::string root_;
  std::vector<std::string> components_;
  bool needsCreate_ = true;
  int openMode_ = kClosed;
  std::uint64_t length_ = 0;
  std::uint64_t offset_ = 0;
  std::uint32_t openTime_ = 0;
  int handle_ = -1;
};

// Opens the folder that holds the last of `components` (the first
// `depth` components below `root`), each level without following a link;
// with `create` missing levels are made. A descriptor, or -1.
int OpenFolderBelowRoot(const std::string& root, const std::vector<std::string>& components,
                        std::size_t depth, bool create);

}  // namespace Component::Torrent
