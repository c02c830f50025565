#include "src/Util/ToolBlock.h"

#include <new>

namespace YORB::Ulka::Util {

namespace {
// The bytes start a cache line after the block's own fields.
constexpr std::size_t kHeaderRoom = 64;
constexpr std::align_val_t kAlignment{64};
static_assert(sizeof(ToolBlock*) <= kHeaderRoom);
}  // namespace

bool ToolBlock::Holds(const std::uint8_t* data, std::size_t length) const {
  return data != nullptr && data >= data_ && length <= capacity_ &&
         static_cast<std::size_t>(data - data_) <= capacity_ - length;
}

void ToolBlock::Release() {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  pool_->Return(this);
}

ToolBlockRef ToolBlockRef::Share(ToolBlock* block) {
  if (block != nullptr) block->AddReference();
  return ToolBlockRef(block);
}

ToolBlockRef& ToolBlockRef::operator=(ToolBlockRef&& other) noexcept {
  if (this != &other) {
    Reset();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

void ToolBlockRef::Reset() {
  if (block_ != nullptr) block_->Release();
  block_ = nullptr;
}

ToolBlock* ToolBlockRef::Detach() {
  ToolBlock* block = block_;
  block_ = nullptr;
  return block;
}

ToolBlockPool* ToolBlockPool::Create(std::size_t blockSize, std::size_t kept) {
  if (blockSize == 0) return nullptr;
  return new (std::nothrow) ToolBlockPool(blockSize, kept);
}

ToolBlock* ToolBlockPool::Make(ToolBlockPool* pool, std::size_t capacity) {
  if (capacity > static_cast<std::size_t>(-1) - kHeaderRoom) return nullptr;
  void* memory = ::operator new(kHeaderRoom + capacity, kAlignment, std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* bytes = static_cast<std::uint8_t*>(memory);
  return new (memory) ToolBlock(pool, capacity, bytes + kHeaderRoom);
}

void ToolBlockPool::Free(ToolBlock* block) {
  block->~ToolBlock();
  ::operator delete(static_cast<void*>(block), kAlignment);
}

ToolBlock* ToolBlockPool::Take(std::size_t capacity) {
  const bool standard = capacity <= blockSize_;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (standard && free_ != nullptr) {
      ToolBlock* block = free_;
      free_ = block->nextFree_;
      block->nextFree_ = nullptr;
      --freeCount_;
      block->references_.store(1, std::memory_order_relaxed);
      return block;
    }
  }
  ToolBlock* block = Make(this, standard ? blockSize_ : capacity);
  if (block == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  ++live_;
  ++made_;
  return block;
}

void ToolBlockPool::Return(ToolBlock* block) {
  bool done = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!retired_ && block->capacity_ == blockSize_ && freeCount_ < kept_) {
      block->nextFree_ = free_;
      free_ = block;
      ++freeCount_;
      return;
    }
    --live_;
    done = IsDone();
  }
  Free(block);
  if (done) delete this;
}

void ToolBlockPool::Retire() {
  ToolBlock* free = nullptr;
  bool done = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    retired_ = true;
    free = free_;
    free_ = nullptr;
    live_ -= freeCount_;
    freeCount_ = 0;
    done = IsDone();
  }
  while (free != nullptr) {
    ToolBlock* next = free->nextFree_;
    Free(free);
    free = next;
  }
  if (done) delete this;
}

std::size_t ToolBlockPool::GetBlocksMade() const {
  std::lock_guard<std::mutex> guard(lock_);
  return made_;
}

std::size_t ToolBlockPool::GetFreeBlocks() const {
  std::lock_guard<std::mutex> guard(lock_);
  return freeCount_;
}

}  // namespace YORB::Ulka::Util
