#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Sd {

// A fixed number of equal blocks with a free list: a free block's first word
// holds the address of the next free block. Blocks come in address order
// after Create. With locking on, every operation takes the pool's lock.
class BlockPool {
 public:
  // A free block keeps a pointer in its first word, so blocks are at least
  // that large and aligned to it.
  static constexpr std::size_t kMinimumAlignment = alignof(void*);

  BlockPool() = default;
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // False when the storage cannot be had (the pool then stays empty).
  bool Create(std::size_t elementSize, std::size_t count, const Memory::AllocationTag& tag,
              std::size_t alignment, bool locked);
  void Destroy();

  // A free block or null.
  void* Pop();
  // Null is ignored.
  void Push(void* element);

  // Index of a block, or -1 for an address that is not a block of the pool.
  std::int32_t IndexOf(const void* element) const;
  void* At(std::int32_t index) const;

  std::size_t GetStride() const { return stride_; }
  std::size_t GetCount() const { return count_; }
  std::size_t GetStorageSize() const { return storageSize_; }
  std::uint8_t* GetBase() const { return base_; }
  std::size_t CountFree() const;

 private:
  void* storage_ = nullptr;
  void* freeHead_ = nullptr;
  std::uint8_t* base_ = nullptr;
  std::size_t stride_ = 0;
  std::size_t count_ = 0;
  std::size_t storageSize_ = 0;
  bool locked_ = false;
  mutable std::mutex lock_;
};

}  // namespace YORB::Ulka::Engine::Sd
