#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockCache.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/TorrentFile.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// What a recheck asks of its task.
struct RecheckControl {
  // Asked every 100 pieces; true ends the recheck with 20025.
  std::function<bool()> isStopRequested;
  // Trust nothing on disk: no piece is read and the bitfield stays empty.
  bool skipReading = false;
  // Counts the pieces checked (reset to 0 first); may be null.
  std::atomic<std::uint32_t>* checkedCount = nullptr;
  // Receives a copy of the finished bitfield; may be null.
  Bitfield* copyTo = nullptr;
};

// A torrent's payload on disk: the files laid end to end, read and written
// as (piece, offset, length) ranges across file boundaries, at most four
// files open at once, and a small cache of blocks read for upload. Reads and
// writes run on the piece I/O thread inside jobs; layout, recheck and
// closing on the task's threads while no job runs. Only the cache size is
// set from elsewhere: it is handed over (SetCacheSize) and taken up by the
// next read.
class TorrentStorage {
 public:
  static constexpr std::size_t kMaxOpenFiles = 4;
  static constexpr std::uint32_t kDigestSize = 20;
  // Pieces between two looks at a stop request during a recheck.
  static constexpr std::uint32_t kRecheckStopInterval = 100;

  // `have` and `digests` belong to the task; with `discardWrites` writes
  // succeed without touching the disk.
  TorrentStorage(Bitfield& have, std::string& digests, bool discardWrites);
  ~TorrentStorage();
  TorrentStorage(const TorrentStorage&) = delete;
  TorrentStorage& operator=(const TorrentStorage&) = delete;

  // Builds the file list from the info dictionary below `directory` (either
  // separator). Every name and path component is checked again: a plain
  // name, never "..", a separator or a drive. Codes: 20010, 20042, 20019.
  bool Layout(std::uint32_t pieceLength, const BencodeDictionary& info,
              const Yorb::Misc::Utf8String& directory);
  bool IsLaidOut() const { return laidOut_; }

  std::uint64_t TotalLength() const { return totalLength_; }
  std::uint32_t PieceLength() const { return pieceLength_; }
  std::uint32_t PieceCount() const { return pieceCount_; }
  // The real length of a piece (the last one may be shorter); 0 outside.
  std::uint32_t PieceLengthOf(std::uint32_t piece) const;
  std::size_t FileCount() const { return files_.size(); }
  TorrentFile& FileAt(std::size_t index) { return files_[index]; }
  const std::string& RootDirectory() const { return root_; }
  bool IsMultiFile() const { return multiFile_; }
  std::size_t OpenFileCount() const { return openSet_.size(); }

  // Bytes of the pieces still missing from the task's bitfield.
  std::uint64_t BytesLeft() const;
  bool DigestMatches(std::uint32_t piece, const std::uint8_t (&digest)[kDigestSize]) const;
  // A block request that lies inside its piece and asks for at least one
  // byte; 20018 otherwise. Upload reads are checked before a job is made.
  bool IsValidRequest(const BlockRequest& request) const;

  // Reads `length` bytes of a piece from `offset`. The range must lie inside
  // the piece's nominal length (20018). A shorter file gives a short read:
  // true with `bytesRead` below the length.
  bool Read(std::uint32_t piece, std::uint32_t offset, void* buffer, std::uint32_t length,
            std::uint32_t* bytesRead);
  bool Write(std::uint32_t piece, std::uint32_t offset, const void* data, std::uint32_t length,
             std::uint32_t* bytesWritten);

  // Hands the block cache a new size (bytes / 16 KiB slots, 0 switches it
  // off); the I/O thread resizes it before its next read. Any thread.
  void SetCacheSize(std::uint32_t bytes);
  // The bytes last handed over (0 after CloseAll).
  std::uint32_t CacheSize() const { return cacheSizeGiven_.load(std::memory_order_acquire); }
  // Slots the cache holds now; read it only where reads cannot run.
  std::uint32_t CacheSlotCount() const { return cache_.GetSlotCount(); }

  void RefreshExists();
  // Closes every file and frees the cache; only while no job runs.
  void CloseAll();
  // CloseAll, deletes the layout's files and then, for a multi-file
  // torrent, the folders they leave empty, never the root itself.
  bool RemoveFiles();
  // Hashes every piece from disk and marks the intact ones in the task's
  // bitfield. Codes: 20017, 20024, 20025, 20001.
  bool Recheck(const RecheckControl& control);

 private:
  bool LayoutFiles(std::uint32_t pieceLength, const BencodeDictionary& info);
  bool EnsureOpen(std::size_t index, int mode);
  void ApplyCacheSize();
  // Index of the first file that ends after `position`.
  std::size_t FirstFileEndingAfter(std::uint64_t position) const;
  bool IsInsidePiece(std::uint32_t piece, std::uint32_t offset, std::uint32_t length) const;

  Bitfield& have_;
  std::string& digests_;
  std::uint32_t pieceLength_ = 0;
  std::uint32_t pieceCount_ = 0;
  std::vector<TorrentFile> files_;
  bool multiFile_ = false;
  std::string root_;
  std::string name_;
  std::uint64_t totalLength_ = 0;
  BlockCache cache_;
  std::atomic<std::uint32_t> cacheSizeGiven_{0};
  std::set<std::size_t> openSet_;
  bool laidOut_ = false;
  bool discardWrites_ = false;
};

}  // namespace Component::Torrent
