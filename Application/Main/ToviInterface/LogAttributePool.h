#pragma once

#include <cstddef>
#include <vector>

namespace Application::Main::ToviInterface {

// Memory for the log's line attributes: every display line of a log view
// holds one, and an allocation of its own for each cost more than the rest
// of making it. Blocks are cut from chunks that grow as the view does, and
// freed blocks are taken again first. A log's start attribute owns one
// pool; each block remembers its pool, so a block freed after the document went (the wrapping
// document's lines are destroyed after their source) still finds it, and
// the pool goes with the last of its owner and blocks. Used on the
// toolkit's thread only, like the documents that hold the attributes.
class LogAttributePool {
 public:
  // A pool held by its owner (the caller); ReleaseOwner gives it back.
  static LogAttributePool* Make() { return new LogAttributePool(); }
  LogAttributePool(const LogAttributePool&) = delete;
  LogAttributePool& operator=(const LogAttributePool&) = delete;

  // The owner lets go: the pool is deleted now when no block is out,
  // otherwise with the last block given back.
  void ReleaseOwner();

  // Memory for one object of `size` bytes (a free block when one of that
  // size is left), and the pool that `object` was taken from, or null for
  // memory taken without a pool.
  static void* Take(LogAttributePool* pool, std::size_t size);
  // Gives back memory that Take returned.
  static void Give(void* object);

  std::size_t GetOutstanding() const { return outstanding_; }
  std::size_t GetFreeCount() const { return freeCount_; }

 private:
  LogAttributePool() = default;
  ~LogAttributePool();

  struct FreeBlock {
    FreeBlock* next;
  };

  // A block cut from the current chunk (a new chunk, twice the last, when
  // it is used up).
  void* Cut();

  FreeBlock* free_ = nullptr;
  // The one size of the blocks cut from chunks (the first size taken);
  // other sizes get memory of their own.
  std::size_t blockSize_ = 0;
  std::vector<void*> chunks_;
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
  std::size_t freeCount_ = 0;
  std::size_t outstanding_ = 0;
  bool owned_ = true;
};

}  // namespace Application::Main::ToviInterface
