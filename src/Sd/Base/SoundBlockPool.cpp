#include "src/Sd/Base/SoundBlockPool.h"

#include <cstring>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd {

namespace {

class OptionalLock {
 public:
  OptionalLock(std::mutex& mutex, bool take) : mutex_(take ? &mutex : nullptr) {
    if (mutex_) mutex_->lock();
  }
  ~OptionalLock() {
    if (mutex_) mutex_->unlock();
  }
  OptionalLock(const OptionalLock&) = delete;
  OptionalLock& operator=(const OptionalLock&) = delete;

 private:
  std::mutex* mutex_;
};

void* ReadNext(void* element) {
  void* next = nullptr;
  std::memcpy(&next, element, sizeof(next));
  return next;
}

void WriteNext(void* element, void* next) {
  std::memcpy(element, &next, sizeof(next));
}

}  // namespace

BlockPool::~BlockPool() {
  Destroy();
}

bool BlockPool::Create(std::size_t elementSize, std::size_t count, const Memory::AllocationTag& tag,
                       std::size_t alignment, bool locked) {
  Destroy();
  locked_ = locked;
  OptionalLock guard(lock_, locked_);
  if (alignment < kMinimumAlignment) alignment = kMinimumAlignment;
  const std::size_t size = elementSize < kMinimumAlignment ? kMinimumAlignment : elementSize;
  stride_ = alignment * ((size + alignment - 1) / alignment);
  if (count != 0 && stride_ > (SIZE_MAX - alignment) / count) return false;
  storageSize_ = stride_ * count + alignment - 1;
  storage_ = SdAllocate(storageSize_, {static_cast<std::uint32_t>(alignment), tag.category});
  if (!storage_) {
    storageSize_ = 0;
    return false;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(storage_);
  base_ = static_cast<std::uint8_t*>(storage_) + ((alignment - address % alignment) % alignment);
  count_ = count;
  freeHead_ = nullptr;
  for (std::size_t i = count; i > 0; --i) {
    void* element = base_ + (i - 1) * stride_;
    WriteNext(element, freeHead_);
    freeHead_ = element;
  }
  return true;
}

void BlockPool::Destroy() {
  OptionalLock guard(lock_, locked_);
  SdFree(storage_);
  storage_ = nullptr;
  freeHead_ = nullptr;
  base_ = nullptr;
  count_ = 0;
  storageSize_ = 0;
}

void* BlockPool::Pop() {
  OptionalLock guard(lock_, locked_);
  void* element = freeHead_;
  if (element) freeHead_ = ReadNext(element);
  return element;
}

void BlockPool::Push(void* element) {
  if (!element) return;
  OptionalLock guard(lock_, locked_);
  WriteNext(element, freeHead_);
  freeHead_ = element;
}

std::int32_t BlockPool::IndexOf(const void* element) const {
  const auto* byte = static_cast<const std::uint8_t*>(element);
  if (!base_ || byte < base_) return -1;
  const std::size_t offset = static_cast<std::size_t>(byte - base_);
  if (offset % stride_ != 0 || offset / stride_ >= count_) return -1;
  return static_cast<std::int32_t>(offset / stride_);
}

void* BlockPool::At(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= count_) return nullptr;
  return base_ + static_cast<std::size_t>(index) * stride_;
}

std::size_t BlockPool::CountFree() const {
  OptionalLock guard(lock_, locked_);
  std::size_t free = 0;
  for (void* element = freeHead_; element; element = ReadNext(element)) ++free;
  return free;
}

}  // namespace YORB::Ulka::Engine::Sd
