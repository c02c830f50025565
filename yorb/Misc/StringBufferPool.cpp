#include "yorb/Misc/StringBufferPool.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Kernel/ProcessHeap.h"

namespace Yorb::Misc {

namespace {

struct ClassInfo {
  std::uint32_t blockSize;
  std::uint32_t blockCount;
};

constexpr ClassInfo kClasses[StringBufferPool::kClassCount] = {
    {128, 1024}, {256, 1024}, {512, 128}, {1024, 64}, {2048, 32}};
constexpr std::uint32_t kMaxBlocks = 1024;

// Plain static storage: no constructors or destructors, so strings in other
// static objects may use the pool before and after this file's statics.
struct PoolState {
  std::atomic<std::int32_t> lock;
  bool created;
  std::uint32_t outstanding;
  unsigned char* slabs[StringBufferPool::kClassCount];
  void* freeStack[StringBufferPool::kClassCount][kMaxBlocks];
  std::uint32_t freeCount[StringBufferPool::kClassCount];
};

constinit PoolState gPool{};

// The lock is a counter: a thread that does not raise it to exactly 1 backs
// off for a millisecond and tries again.
class PoolLock {
 public:
  PoolLock() {
    while (gPool.lock.fetch_add(1, std::memory_order_acquire) + 1 != 1) {
      gPool.lock.fetch_sub(1, std::memory_order_release);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~PoolLock() { gPool.lock.fetch_sub(1, std::memory_order_release); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
};

std::uint32_t ReadHeader(const void* block) {
  std::uint32_t header;
  std::memcpy(&header, static_cast<const unsigned char*>(block) - StringBufferPool::kHeaderSize,
              sizeof header);
  return header;
}

void WriteHeader(unsigned char* at, int sizeClass, std::uint32_t size) {
  const std::uint32_t header =
      (static_cast<std::uint32_t>(sizeClass) & 0xFF) | ((size & 0xFFFFFF) << StringBufferPool::kPayloadShift);
  std::memcpy(at, &header, sizeof header);
}

bool CreateSlabs() {
  for (int c = 0; c < StringBufferPool::kClassCount; ++c) {
    const std::uint32_t stride = kClasses[c].blockSize + StringBufferPool::kHeaderSize;
    auto* slab = static_cast<unsigned char*>(std::malloc(std::size_t{stride} * kClasses[c].blockCount));
    gPool.slabs[c] = slab;
    gPool.freeCount[c] = 0;
    if (slab == nullptr) continue;  // the class then falls back to the heap
    for (std::uint32_t i = 0; i < kClasses[c].blockCount; ++i) {
      unsigned char* at = slab + std::size_t{stride} * i;
      WriteHeader(at, c + 1, kClasses[c].blockSize);
      gPool.freeStack[c][gPool.freeCount[c]++] = at + StringBufferPool::kHeaderSize;
    }
  }
  gPool.created = true;
  return true;
}

void ReleaseSlabs() {
  for (int c = 0; c < StringBufferPool::kClassCount; ++c) {
    std::free(gPool.slabs[c]);
    gPool.slabs[c] = nullptr;
    gPool.freeCount[c] = 0;
  }
  gPool.created = false;
}

void* AllocateLocked(std::uint32_t size) {
  if (!gPool.created) CreateSlabs();
  ++gPool.outstanding;
  for (int c = 0; c < StringBufferPool::kClassCount; ++c) {
    if (kClasses[c].blockSize > size) {
      if (gPool.freeCount[c] != 0) return gPool.freeStack[c][--gPool.freeCount[c]];
      break;
    }
  }
  auto* raw = static_cast<unsigned char*>(std::malloc(std::size_t{size} + StringBufferPool::kHeaderSize));
  if (raw == nullptr) {
    --gPool.outstanding;
    return nullptr;
  }
  WriteHeader(raw, 0, size);
  return raw + StringBufferPool::kHeaderSize;
}

void FreeLocked(void* block) {
  const int sizeClass = static_cast<int>(ReadHeader(block) & 0xFF);
  if (gPool.outstanding != 0) --gPool.outstanding;
  if (sizeClass >= 1 && sizeClass <= StringBufferPool::kClassCount && gPool.created) {
    const int c = sizeClass - 1;
    if (gPool.freeCount[c] < kClasses[c].blockCount) gPool.freeStack[c][gPool.freeCount[c]++] = block;
  } else if (sizeClass == 0) {
    std::free(static_cast<unsigned char*>(block) - StringBufferPool::kHeaderSize);
  }
  if (gPool.outstanding == 0 && gPool.created) ReleaseSlabs();
}

// Holds one block from start-up to exit so that the slabs are created once
// and not torn down while the program runs. Every program holds one, so it
// also settles the C library heap's policy for the whole program before the
// slabs (and everything after them) are allocated.
struct PermanentBlock {
  bool heapSettled = Platform::SettleProcessHeap();
  void* block = StringBufferPool::Allocate(1);
  ~PermanentBlock() { StringBufferPool::Free(block); }
};
PermanentBlock gPermanentBlock;

}  // namespace

void* StringBufferPool::Allocate(std::uint32_t size) {
  PoolLock lock;
  return AllocateLocked(size);
}

void StringBufferPool::Free(void* block) {
  if (block == nullptr) return;
  PoolLock lock;
  FreeLocked(block);
}

void* StringBufferPool::Reallocate(void* block, std::uint32_t oldSize, std::uint32_t newSize, bool freeOld) {
  void* fresh = Allocate(newSize);
  if (fresh == nullptr) return nullptr;
  if (block != nullptr) {
    std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    if (freeOld) Free(block);
  }
  return fresh;
}

std::uint32_t StringBufferPool::ClassBlockSize(int sizeClass) {
  return sizeClass >= 1 && sizeClass <= kClassCount ? kClasses[sizeClass - 1].blockSize : 0;
}

std::uint32_t StringBufferPool::ClassBlockCount(int sizeClass) {
  return sizeClass >= 1 && sizeClass <= kClassCount ? kClasses[sizeClass - 1].blockCount : 0;
}

int StringBufferPool::BlockClass(const void* block) {
  return static_cast<int>(ReadHeader(block) & 0xFF);
}

std::uint32_t StringBufferPool::OutstandingCount() {
  PoolLock lock;
  return gPool.outstanding;
}

std::uint32_t StringBufferPool::FreeCount(int sizeClass) {
  PoolLock lock;
  return sizeClass >= 1 && sizeClass <= kClassCount ? gPool.freeCount[sizeClass - 1] : 0;
}

bool StringBufferPool::IsCreated() {
  PoolLock lock;
  return gPool.created;
}

}  // namespace Yorb::Misc
