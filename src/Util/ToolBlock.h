#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace YORB::Ulka::Util {

class ToolBlockPool;

// A block of bytes a transport received into. The frames read into it point
// inside it and share it: each holder keeps one reference, and the last to
// let go hands the block back to the pool it came from (which keeps a few
// for the next reads and frees the rest), so a function that keeps a frame's
// bytes beyond its call takes a reference instead of copying them.
class ToolBlock {
 public:
  ToolBlock(const ToolBlock&) = delete;
  ToolBlock& operator=(const ToolBlock&) = delete;

  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }
  // Whether the bytes [data, data + length) lie inside the block.
  bool Holds(const std::uint8_t* data, std::size_t length) const;

  void AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  // No one but the caller holds the block (its one reference is the
  // caller's), so its bytes may be written again.
  bool IsOnlyHolder() const { return references_.load(std::memory_order_acquire) == 1; }

 private:
  friend class ToolBlockPool;
  ToolBlock(ToolBlockPool* pool, std::size_t capacity, std::uint8_t* data)
      : pool_(pool), capacity_(capacity), data_(data) {}
  ~ToolBlock() = default;

  std::atomic<std::uint32_t> references_{1};
  ToolBlockPool* pool_;
  std::size_t capacity_;
  std::uint8_t* data_;
  ToolBlock* nextFree_ = nullptr;
};

// One reference to a block (none when empty); moving hands it on.
class ToolBlockRef {
 public:
  ToolBlockRef() = default;
  // Takes over a reference the caller holds.
  static ToolBlockRef Adopt(ToolBlock* block) { return ToolBlockRef(block); }
  // Takes a reference of its own.
  static ToolBlockRef Share(ToolBlock* block);
  ToolBlockRef(ToolBlockRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  ToolBlockRef& operator=(ToolBlockRef&& other) noexcept;
  ToolBlockRef(const ToolBlockRef&) = delete;
  ToolBlockRef& operator=(const ToolBlockRef&) = delete;
  ~ToolBlockRef() { Reset(); }

  ToolBlock* Get() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }
  void Reset();
  // Hands the reference to the caller.
  ToolBlock* Detach();

 private:
  explicit ToolBlockRef(ToolBlock* block) : block_(block) {}
  ToolBlock* block_ = nullptr;
};

// The blocks of one transport. Blocks of the pool's own size come back to
// a free list (at most kept of them; the rest are freed); blocks made for
// one large record are freed when let go. The pool lives until its owner
// has retired it and every block it gave out has come back, so a frame's
// bytes may outlive the transport that read them. Take and the returns may
// run on different threads.
class ToolBlockPool {
 public:
  // A pool giving blocks of blockSize bytes and keeping at most `kept` free
  // ones; null when the memory cannot be had.
  static ToolBlockPool* Create(std::size_t blockSize, std::size_t kept);
  ToolBlockPool(const ToolBlockPool&) = delete;
  ToolBlockPool& operator=(const ToolBlockPool&) = delete;

  // A block of at least `capacity` bytes with one reference (the pool's
  // size when that is enough, else exactly `capacity`); null when the
  // memory cannot be had.
  ToolBlock* Take(std::size_t capacity);
  // The owner lets go: the free blocks are freed at once, the pool itself
  // once the last block given out comes back.
  void Retire();

  std::size_t GetBlockSize() const { return blockSize_; }
  // Blocks made since the pool began (reused ones not counted) and blocks
  // waiting in the free list.
  std::size_t GetBlocksMade() const;
  std::size_t GetFreeBlocks() const;

 private:
  friend class ToolBlock;
  ToolBlockPool(std::size_t blockSize, std::size_t kept) : blockSize_(blockSize), kept_(kept) {}
  ~ToolBlockPool() = default;
  static ToolBlock* Make(ToolBlockPool* pool, std::size_t capacity);
  static void Free(ToolBlock* block);
  void Return(ToolBlock* block);
  // Deletes the pool when it is retired and no block is out; under lock_.
  bool IsDone() const { return retired_ && live_ == 0; }

  const std::size_t blockSize_;
  const std::size_t kept_;
  mutable std::mutex lock_;
  ToolBlock* free_ = nullptr;
  std::size_t freeCount_ = 0;
  std::size_t live_ = 0;  // blocks of this pool not freed, free ones included
  std::size_t made_ = 0;
  bool retired_ = false;
};

}  // namespace YORB::Ulka::Util
