#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Torrent/BlockRequest.h"

namespace Component::Torrent {

// One slot of the cache: a block's request and its bytes; the buffer grows
// to the largest block stored in it and never shrinks.
struct BlockCacheSlot {
  bool valid = false;
  BlockRequest key;
  std::vector<std::uint8_t> data;
};

// A direct-mapped cache of blocks read for upload: one slot per 16 KiB of
// its size, each holding the last block that mapped to it. No lock: one
// thread (the piece I/O thread) uses it; TorrentStorage hands size changes
// over to that thread.
class BlockCache {
 public:
  static constexpr std::uint32_t kBlockShift = 14;
  static constexpr std::uint32_t kBlockSize = std::uint32_t{1} << kBlockShift;

  BlockCache() = default;
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // Records the piece length, then SetSize.
  void SetPieceLengthAndSize(std::uint32_t pieceLength, std::uint32_t sizeInBytes);
  // size >> 14 slots: new ones empty, those past the count freed, the others
  // kept; the same size changes nothing and 0 frees every slot.
  void SetSize(std::uint32_t sizeInBytes);
  std::uint32_t GetSize() const { return size_; }
  std::uint32_t GetSlotCount() const { return static_cast<std::uint32_t>(slots_.size()); }

  // The cached bytes of exactly this request (piece, offset and length), or
  // null.
  const std::uint8_t* Lookup(const BlockRequest& request) const;
  // Stores the request's length of bytes in the request's slot; false without
  // slots or for a request longer than a block.
  bool Insert(const BlockRequest& request, const std::uint8_t* bytes);

  // The slot of a request. The byte position is taken in unsigned 32-bit
  // arithmetic and wraps past 4 GiB, like the slot it maps to.
  std::uint32_t SlotOf(const BlockRequest& request) const;

 private:
  std::uint32_t pieceLength_ = 0;
  std::uint32_t size_ = 0;
  std::vector<BlockCacheSlot> slots_;
};

}  // namespace Component::Torrent
