#include "src/Dw/Animation/UnitHeap.h"

#include <cstdlib>

namespace YORB::Ulka::Engine::Dw::Animation {

UnitHeap::UnitHeap(std::size_t unitSize, std::uint16_t unitsPerBlock)
    : unitSize_((unitSize < sizeof(void*) ? sizeof(void*) : unitSize + sizeof(void*) - 1) &
                ~(sizeof(void*) - 1)),
      unitsPerBlock_(unitsPerBlock == 0 ? 1 : unitsPerBlock) {}

UnitHeap::~UnitHeap() {
  Destroy();
}

void UnitHeap::Lock() const {
  while (lock_.exchange(1, std::memory_order_acquire) != 0) {
  }
}

void UnitHeap::Unlock() const {
  lock_.exchange(0, std::memory_order_release);
}

UnitHeap::Block* UnitHeap::NewBlock() {
  const std::size_t bytes = kHeaderSize + unitSize_ * unitsPerBlock_;
  void* memory = std::aligned_alloc(16, (bytes + 15) & ~std::size_t{15});
  if (memory == nullptr) return nullptr;
  auto* block = static_cast<Block*>(memory);
  block->next = nullptr;
  block->used = 0;
  block->capacity = unitsPerBlock_;
  block->dataBytes = static_cast<std::uint32_t>(unitSize_ * unitsPerBlock_);
  unsigned char* data = block->Data();
  for (std::uint16_t i = 0; i < unitsPerBlock_; ++i) {
    void* link = i + 1 < unitsPerBlock_ ? data + (i + 1) * unitSize_ : nullptr;
    *reinterpret_cast<void**>(data + i * unitSize_) = link;
  }
  block->freeHead = data;
  return block;
}

void UnitHeap::FreeBlock(Block* block) {
  std::free(block);
}

void UnitHeap::Unlink(Block* block) {
  Block** link = &first_;
  while (*link != nullptr && *link != block) link = &(*link)->next;
  if (*link == block) *link = block->next;
}

void* UnitHeap::Allocate() {
  Lock();
  if (first_ == nullptr) {
    first_ = current_ = NewBlock();
    spare_ = nullptr;
    if (first_ == nullptr) {
      Unlock();
      return nullptr;
    }
  }
  if (current_->used == current_->capacity) {
    Block* b = first_;
    while (b != nullptr && b->used == b->capacity) b = b->next;
    if (b == nullptr) {
      b = NewBlock();
      if (b == nullptr) {
        Unlock();
        return nullptr;
      }
      b->next = first_;
      first_ = b;
    }
    current_ = b;
  }
  if (current_ == spare_) spare_ = nullptr;
  void* unit = current_->freeHead;
  current_->freeHead = *static_cast<void**>(unit);
  ++current_->used;
  Unlock();
  return unit;
}

void UnitHeap::Free(void* unit) {
  if (unit == nullptr) return;
  Lock();
  if (current_ == nullptr || !current_->Contains(unit)) {
    Block* b = first_;
    while (b != nullptr && !b->Contains(unit)) b = b->next;
    if (b == nullptr) {
      Unlock();
      return;
    }
    current_ = b;
  }
  *static_cast<void**>(unit) = current_->freeHead;
  current_->freeHead = unit;
  --current_->used;
  if (spare_ != nullptr && spare_ != current_) {
    Unlink(spare_);
    FreeBlock(spare_);
    spare_ = nullptr;
  }
  if (current_->used == 0) {
    if (first_ == current_ && current_->next == nullptr) {
      FreeBlock(current_);
      first_ = current_ = spare_ = nullptr;
    } else {
      spare_ = current_;
    }
  }
  Unlock();
}

bool UnitHeap::Holds(const void* unit) const {
  Lock();
  bool found = false;
  for (Block* b = first_; b != nullptr && !found; b = b->next) found = b->Contains(unit);
  Unlock();
  return found;
}

std::size_t UnitHeap::GetBlockCount() const {
  Lock();
  std::size_t n = 0;
  for (Block* b = first_; b != nullptr; b = b->next) ++n;
  Unlock();
  return n;
}

void UnitHeap::Destroy() {
  Lock();
  while (first_ != nullptr) {
    Block* next = first_->next;
    FreeBlock(first_);
    first_ = next;
  }
  current_ = spare_ = nullptr;
  Unlock();
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
