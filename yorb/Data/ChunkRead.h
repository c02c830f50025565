#pragma once

#include <cstddef>
#include <cstdint>

namespace Yorb::Data {

// Walks chunks of a tag and a size (little-endian unless set big-endian) over
// bytes held in memory (not owned). Every header and payload is checked against
// the end of the memory before it is used: a chunk whose header or payload runs
// past the end is not a chunk.
template <typename TagT, typename SizeT>
class ChunkRead {
 public:
  static constexpr std::size_t kTagSize = sizeof(TagT);
  static constexpr std::size_t kSizeSize = sizeof(SizeT);
  static constexpr std::size_t kHeaderSize = kTagSize + kSizeSize;

  ChunkRead(const void* data, std::size_t size)
      : start_(static_cast<const std::uint8_t*>(data)), end_(start_ + (data ? size : 0)), current_(start_) {}
  virtual ~ChunkRead() = default;
  ChunkRead(const ChunkRead&) = delete;
  ChunkRead& operator=(const ChunkRead&) = delete;

  void SetBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }
  bool IsBigEndian() const { return bigEndian_; }

  // True when a whole chunk (header and payload) lies at the current position.
  bool IsValid() const { return IsChunkAt(current_); }
  const std::uint8_t* GetTag() const { return HasHeaderAt(current_) ? current_ : nullptr; }
  // Payload size as written; 0 when there is no whole chunk at the position.
  std::uint64_t GetChunkSize() const { return IsChunkAt(current_) ? SizeAt(current_) : 0; }
  const std::uint8_t* GetChunkData() const { return IsChunkAt(current_) ? current_ + kHeaderSize : nullptr; }
  int GetIndex() const { return index_; }

  // Moves to the chunk after the current one; false (position kept) when none.
  bool NextChunk() {
    if (!IsChunkAt(current_)) return false;
    const std::uint8_t* next = current_ + kHeaderSize + SizeAt(current_);
    if (!IsChunkAt(next)) return false;
    current_ = next;
    ++index_;
    return true;
  }
  void RewindChunks() {
    current_ = start_;
    index_ = 0;
  }

 protected:
  bool HasHeaderAt(const std::uint8_t* p) const {
    return p >= start_ && p <= end_ && static_cast<std::size_t>(end_ - p) >= kHeaderSize;
  }
  bool IsChunkAt(const std::uint8_t* p) const {
    return HasHeaderAt(p) && SizeAt(p) <= static_cast<std::uint64_t>(end_ - p) - kHeaderSize;
  }
  std::uint64_t SizeAt(const std::uint8_t* p) const {
    std::uint64_t value = 0;
    const std::uint8_t* s = p + kTagSize;
    for (std::size_t i = 0; i < kSizeSize; ++i) {
      const std::size_t shift = bigEndian_ ? (kSizeSize - 1 - i) * 8 : i * 8;
      value |= static_cast<std::uint64_t>(s[i]) << shift;
    }
    return value;
  }

 private:
  const std::uint8_t* start_;
  const std::uint8_t* end_;
  const std::uint8_t* current_;
  bool bigEndian_ = false;
  int index_ = 0;
};

}  // namespace Yorb::Data
