#include "Application/Lua/Script/Client/BehaviorLog/LogListenerPool.h"

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_LISTENER_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_LISTENER_POOL_ASAN 1
#endif

#ifdef CORVANE_LISTENER_POOL_ASAN
#include <sanitizer/asan_interface.h>
// A free slot is poisoned, so a listener used after its owner deleted it
// is caught as it would be on the heap.
#define CORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CORVANE_POISON(p, n) ((void)(p), (void)(n))
#define CORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Application::Lua::Script::Client::BehaviorLog {

struct LogListenerPool::Chunk {
  static constexpr std::size_t kSlots = (kChunkBytes - kSlotAlignment) / sizeof(Slot);

  LogListenerPool* pool;
  alignas(kSlotAlignment) Slot slots[kSlots];
};

LogListenerPool* LogListenerPool::Create(BehaviorLogger& logger) {
  static_assert(sizeof(Chunk) <= kChunkBytes && offsetof(Chunk, pool) == 0);
  return new LogListenerPool(logger);
}

LogListenerPool::~LogListenerPool() {
  for (Chunk* chunk : chunks_) {
    CORVANE_UNPOISON(chunk, kChunkBytes);
    ::operator delete (chunk, std::align_val_t{kChunkBytes});
  }
}

void LogListenerPool::Detach() {
  logger_ = nullptr;
  Release();
}

void LogListenerPool::Release() {
  assert(holds_ > 0);
  if (--holds_ == 0) delete this;
}

void* LogListenerPool::TakeFree() {
  Slot* slot = free_;
  CORVANE_UNPOISON(slot, sizeof(Slot));
  free_ = slot->next;
  return slot->bytes;
}

void* LogListenerPool::TakeUnused() {
  if (unused_ == unusedEnd_) {
    void* memory = ::operator new (kChunkBytes, std::align_val_t{kChunkBytes});
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->pool = this;
    chunks_.push_back(chunk);
    unused_ = chunk->slots;
    unusedEnd_ = chunk->slots + Chunk::kSlots;
  }
  return (unused_++)->bytes;
}

void LogListenerPool::Give(void* slot) {
  auto* freed = static_cast<Slot*>(slot);
  freed->next = free_;
  free_ = freed;
  CORVANE_POISON(freed, sizeof(Slot));
  Release();
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
