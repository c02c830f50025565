#include "Application/Main/ToviInterface/LogAttributePool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Application::Main::ToviInterface {

namespace {

// Ahead of every block: its pool and whether it has memory of its own
// (not cut from a chunk), kept at the platform's strictest alignment so
// that the object after it is aligned too.
struct alignas(std::max_align_t) BlockHeader {
  LogAttributePool* pool;
  bool single;
};

constexpr std::size_t kFirstChunkBlocks = 32;
constexpr std::size_t kLargestChunkBlocks = 4096;

std::size_t Stride(std::size_t size) {
  const std::size_t align = alignof(std::max_align_t);
  return sizeof(BlockHeader) + (size + align - 1) / align * align;
}

BlockHeader* HeaderOf(void* object) {
  return static_cast<BlockHeader*>(object) - 1;
}

void* Allocate(LogAttributePool* pool, std::size_t size) {
  void* memory = std::malloc(sizeof(BlockHeader) + size);
  if (memory == nullptr) throw std::bad_alloc();
  auto* header = static_cast<BlockHeader*>(memory);
  header->pool = pool;
  header->single = true;
  return header + 1;
}

}  // namespace

LogAttributePool::~LogAttributePool() {
  for (void* chunk : chunks_) std::free(chunk);
}

void* LogAttributePool::Cut() {
  const std::size_t stride = Stride(blockSize_);
  if (next_ == end_) {
    const std::size_t blocks = chunks_.size() >= 8
                                   ? kLargestChunkBlocks
                                   : std::min(kLargestChunkBlocks, kFirstChunkBlocks << chunks_.size());
    chunks_.reserve(chunks_.size() + 1);
    void* const chunk = std::malloc(blocks * stride);
    if (chunk == nullptr) throw std::bad_alloc();
    chunks_.push_back(chunk);
    next_ = static_cast<unsigned char*>(chunk);
    end_ = next_ + blocks * stride;
  }
  auto* const header = reinterpret_cast<BlockHeader*>(next_);
  next_ += stride;
  header->pool = this;
  header->single = false;
  return header + 1;
}

void LogAttributePool::ReleaseOwner() {
  owned_ = false;
  if (outstanding_ == 0) delete this;
}

void* LogAttributePool::Take(LogAttributePool* pool, std::size_t size) {
  if (pool == nullptr) return Allocate(nullptr, size);
  if (pool->blockSize_ == 0) pool->blockSize_ = size;
  ++pool->outstanding_;
  try {
    if (size != pool->blockSize_) return Allocate(pool, size);
    if (pool->free_ != nullptr) {
      FreeBlock* const block = pool->free_;
      pool->free_ = block->next;
      --pool->freeCount_;
      return block;
    }
    return pool->Cut();
  } catch (...) {
    --pool->outstanding_;
    throw;
  }
}

void LogAttributePool::Give(void* object) {
  if (object == nullptr) return;
  BlockHeader* const header = HeaderOf(object);
  LogAttributePool* const pool = header->pool;
  if (pool == nullptr) {
    std::free(header);
    return;
  }
  --pool->outstanding_;
  if (header->single) {
    std::free(header);
  } else if (pool->owned_) {
    auto* const block = static_cast<FreeBlock*>(object);
    block->next = pool->free_;
    pool->free_ = block;
    ++pool->freeCount_;
  }
  if (!pool->owned_ && pool->outstanding_ == 0) delete pool;
}

}  // namespace Application::Main::ToviInterface
