#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace YORB::Ulka::Engine::Sd::Driver {

// A heap over one region from which the bank container carves the compact
// records of copied banks: best fit from the front (first fit when asked,
// or on an exact fit), highest fit from the back; freed blocks merge with
// their free neighbours.
class BankHeap {
 public:
  BankHeap() = default;
  BankHeap(const BankHeap&) = delete;
  BankHeap& operator=(const BankHeap&) = delete;

  // The region (not owned) becomes one free block.
  void Initialize(void* region, std::size_t size, bool locked, bool firstFit = false);
  // Null for size 0 or when no free block fits.
  void* Allocate(std::size_t size, std::size_t alignment, bool fromFront);
  // Null is ignored.
  void Free(void* block);

  std::size_t CountFreeBlocks() const;
  std::size_t GetFreeBytes() const;

 private:
  struct Header {
    std::uint32_t gap;   // bytes of the block before this header
    std::uint32_t size;  // bytes after the header
    Header* previous;
    Header* next;
  };
  static constexpr std::size_t kHeaderSize = sizeof(Header);
  static constexpr std::size_t kMinimumLeftover = kHeaderSize + 20;

  void* AllocateLocked(std::size_t size, std::size_t alignment, bool fromFront);
  void FreeLocked(void* block);
  void Unlink(Header*& head, Header*& tail, Header* block);
  void PushUsed(Header* block);
  void InsertFree(Header* block);

  Header* freeHead_ = nullptr;
  Header* freeTail_ = nullptr;
  Header* usedHead_ = nullptr;
  Header* usedTail_ = nullptr;
  bool firstFit_ = false;
  bool locked_ = false;
  mutable std::mutex lock_;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
