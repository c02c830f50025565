#include "src/Sd/Driver/BankHeap.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

std::uintptr_t AlignUp(std::uintptr_t value, std::size_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

std::uintptr_t AlignDown(std::uintptr_t value, std::size_t alignment) {
  return value / alignment * alignment;
}

std::uint8_t* Start(void* header, std::uint32_t gap) {
  return static_cast<std::uint8_t*>(header) - gap;
}

}  // namespace

void BankHeap::Initialize(void* region, std::size_t size, bool locked, bool firstFit) {
  freeHead_ = freeTail_ = usedHead_ = usedTail_ = nullptr;
  locked_ = locked;
  firstFit_ = firstFit;
  const std::uintptr_t start = AlignUp(reinterpret_cast<std::uintptr_t>(region), alignof(Header));
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region) + size;
  if (!region || end < start + kHeaderSize + 4) return;
  auto* block = reinterpret_cast<Header*>(start);
  const std::uintptr_t bytes = end - start - kHeaderSize;
  *block = Header{0, static_cast<std::uint32_t>(bytes > UINT32_MAX ? UINT32_MAX : bytes), nullptr, nullptr};
  freeHead_ = freeTail_ = block;
}

void BankHeap::Unlink(Header*& head, Header*& tail, Header* block) {
  if (block->previous) {
    block->previous->next = block->next;
  } else {
    head = block->next;
  }
  if (block->next) {
    block->next->previous = block->previous;
  } else {
    tail = block->previous;
  }
  block->previous = block->next = nullptr;
}

void BankHeap::PushUsed(Header* block) {
  block->previous = usedTail_;
  block->next = nullptr;
  if (usedTail_) {
    usedTail_->next = block;
  } else {
    usedHead_ = block;
  }
  usedTail_ = block;
}

void BankHeap::InsertFree(Header* block) {
  Header* after = nullptr;
  Header* before = freeHead_;
  while (before && before < block) {
    after = before;
    before = before->next;
  }
  block->previous = after;
  block->next = before;
  if (after) {
    after->next = block;
  } else {
    freeHead_ = block;
  }
  if (before) {
    before->previous = block;
  } else {
    freeTail_ = block;
  }
  // Merge with the following block, then with the preceding one.
  auto end = [](Header* h) { return reinterpret_cast<std::uint8_t*>(h) + kHeaderSize + h->size; };
  if (before && end(block) == reinterpret_cast<std::uint8_t*>(before)) {
    block->size += static_cast<std::uint32_t>(kHeaderSize) + before->size;
    Unlink(freeHead_, freeTail_, before);
  }
  if (after && end(after) == reinterpret_cast<std::uint8_t*>(block)) {
    after->size += static_cast<std::uint32_t>(kHeaderSize) + block->size;
    Unlink(freeHead_, freeTail_, block);
  }
}

void* BankHeap::Allocate(std::size_t size, std::size_t alignment, bool fromFront) {
  std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
  if (locked_) guard.lock();
  return AllocateLocked(size, alignment, fromFront);
}

void* BankHeap::AllocateLocked(std::size_t size, std::size_t alignment, bool fromFront) {
  if (size == 0 || size > UINT32_MAX - 3) return nullptr;
  size = (size + 3) & ~std::size_t{3};
  if (alignment < alignof(Header)) alignment = alignof(Header);
  Header* chosen = nullptr;
  std::uintptr_t chosenData = 0;
  if (fromFront) {
    for (Header* block = freeHead_; block; block = block->next) {
      const auto data = reinterpret_cast<std::uintptr_t>(block) + kHeaderSize;
      const std::uintptr_t aligned = AlignUp(data, alignment);
      const std::uintptr_t need = aligned - data + size;
      if (need > block->size) continue;
      if (!chosen || block->size < chosen->size) {
        chosen = block;
        chosenData = aligned;
      }
      if (firstFit_ || need == block->size) break;
    }
  } else {
    for (Header* block = freeTail_; block; block = block->previous) {
      const auto start = reinterpret_cast<std::uintptr_t>(block);
      const std::uintptr_t end = start + kHeaderSize + block->size;
      if (end < size) continue;
      const std::uintptr_t aligned = AlignDown(end - size, alignment);
      if (aligned < start + kHeaderSize) continue;
      chosen = block;
      chosenData = aligned;
      break;
    }
  }
  if (!chosen) return nullptr;
  Unlink(freeHead_, freeTail_, chosen);
  auto* start = reinterpret_cast<std::uint8_t*>(chosen);
  std::uint8_t* end = start + kHeaderSize + chosen->size;
  auto* header = reinterpret_cast<Header*>(chosenData - kHeaderSize);
  auto gap = static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(header) - start);
  std::uint8_t* dataEnd = reinterpret_cast<std::uint8_t*>(chosenData) + size;
  // A large enough rest becomes a free block of its own.
  if (gap >= kMinimumLeftover) {
    auto* before = reinterpret_cast<Header*>(start);
    *before = Header{0, static_cast<std::uint32_t>(gap - kHeaderSize), nullptr, nullptr};
    InsertFree(before);
    gap = 0;
  }
  std::size_t tail = static_cast<std::size_t>(end - dataEnd);
  const std::uintptr_t afterStart = AlignUp(reinterpret_cast<std::uintptr_t>(dataEnd), alignof(Header));
  if (tail >= kMinimumLeftover && afterStart + kHeaderSize + 4 <= reinterpret_cast<std::uintptr_t>(end)) {
    auto* after = reinterpret_cast<Header*>(afterStart);
    *after = Header{
        0, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(end) - afterStart - kHeaderSize),
        nullptr, nullptr};
    InsertFree(after);
    end = reinterpret_cast<std::uint8_t*>(afterStart);
  }
  *header =
      Header{static_cast<std::uint32_t>(gap),
             static_cast<std::uint32_t>(end - reinterpret_cast<std::uint8_t*>(chosenData)), nullptr, nullptr};
  PushUsed(header);
  return reinterpret_cast<void*>(chosenData);
}

void BankHeap::Free(void* block) {
  if (!block) return;
  std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
  if (locked_) guard.lock();
  FreeLocked(block);
}

void BankHeap::FreeLocked(void* block) {
  auto* header = reinterpret_cast<Header*>(static_cast<std::uint8_t*>(block) - kHeaderSize);
  Unlink(usedHead_, usedTail_, header);
  std::uint8_t* start = Start(header, header->gap);
  const std::size_t total = header->gap + kHeaderSize + header->size;
  auto* freed = reinterpret_cast<Header*>(start);
  *freed = Header{0, static_cast<std::uint32_t>(total - kHeaderSize), nullptr, nullptr};
  InsertFree(freed);
}

std::size_t BankHeap::CountFreeBlocks() const {
  std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
  if (locked_) guard.lock();
  std::size_t count = 0;
  for (Header* block = freeHead_; block; block = block->next) ++count;
  return count;
}

std::size_t BankHeap::GetFreeBytes() const {
  std::unique_lock<std::mutex> guard(lock_, std::defer_lock);
  if (locked_) guard.lock();
  std::size_t bytes = 0;
  for (Header* block = freeHead_; block; block = block->next) bytes += block->size;
  return bytes;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
