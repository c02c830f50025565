#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Yorb::Misc {

// Process-wide pool of string buffers: five classes of fixed blocks (128 to
// 2048 bytes), each block preceded by a 4-byte header {class in the low byte,
// payload size above it}. Requests that no class can serve go to the general
// heap with class 0. The slabs are created on first use and released when the
// last outstanding block is returned; a block held from program start to exit
// keeps them alive while the program runs. All operations take a spin lock.
class StringBufferPool {
 public:
  static constexpr int kClassCount = 5;
  static constexpr std::uint32_t kHeaderSize = 4;
  // The header's payload size sits above its class byte.
  static constexpr int kPayloadShift = 8;

  StringBufferPool() = delete;

  // Answers the payload address, or null when the heap cannot serve.
  static void* Allocate(std::uint32_t size);
  // Null is ignored.
  static void Free(void* block);
  // A new block of newSize with the first min(oldSize, newSize) bytes of the
  // old one; the old block is freed when `freeOld` is set.
  static void* Reallocate(void* block, std::uint32_t oldSize, std::uint32_t newSize, bool freeOld);

  // Inspection, for diagnostics and tests.
  static std::uint32_t ClassBlockSize(int sizeClass);
  static std::uint32_t ClassBlockCount(int sizeClass);
  // The class number stored in a block's header (0 for heap blocks).
  static int BlockClass(const void* block);
  static std::uint32_t BlockPayloadSize(const void* block) {
    // Inline: growing strings read it on every append that passes a capacity step.
    std::uint32_t header;
    std::memcpy(&header, static_cast<const unsigned char*>(block) - kHeaderSize, sizeof header);
    return header >> kPayloadShift;
  }
  static std::uint32_t OutstandingCount();
  static std::uint32_t FreeCount(int sizeClass);
  static bool IsCreated();
};

// Standard-allocator adapter over StringBufferPool (for byte and wide
// characters: the pool only guarantees 4-byte alignment).
template <class T>
class BlockMemoryAllocator {
 public:
  static_assert(alignof(T) <= 4, "pool blocks are 4-byte aligned");
  using value_type = T;

  BlockMemoryAllocator() noexcept = default;
  template <class U>
  BlockMemoryAllocator(const BlockMemoryAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > (0xFFFFFFFFu - 64) / sizeof(T)) throw std::bad_alloc();
    void* block = StringBufferPool::Allocate(static_cast<std::uint32_t>(n * sizeof(T)));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t) noexcept { StringBufferPool::Free(p); }

  template <class U>
  bool operator==(const BlockMemoryAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Yorb::Misc
