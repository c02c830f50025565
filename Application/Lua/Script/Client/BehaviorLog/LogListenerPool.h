#pragma once

// Room for the behaviour logger's text listeners: one small slot a line
// instead of a heap object, taken from chunks the pool makes as needed and
// given back through a free list. The text services own each listener and
// may keep it after its line was written or after the logger is gone, so
// the pool lives while its logger or any slot in it does, and a listener
// finds its pool (and through it the logger) from its own address: the
// pool's address is the first word of every chunk. Slots,
// holds and frees are all on the logger's thread: the counts are plain.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Application::Lua::Script::Client::BehaviorLog {

class BehaviorLogger;

class LogListenerPool {
 public:
  static constexpr std::size_t kSlotBytes = 16;
  static constexpr std::size_t kSlotAlignment = 16;
  // A chunk's bytes, also its alignment: a slot's chunk is its address
  // rounded down.
  static constexpr std::size_t kChunkBytes = 16384;

  // The pool of `logger`, held once for it until `Detach`.
  static LogListenerPool* Create(BehaviorLogger& logger);
  LogListenerPool(const LogListenerPool&) = delete;
  LogListenerPool& operator=(const LogListenerPool&) = delete;

  // The logger, or null once it is gone.
  BehaviorLogger* GetLogger() const { return logger_; }
  // The logger is gone: the pool goes with its last slot.
  void Detach();

  // Holds for listeners kept elsewhere (the name listeners).
  void Hold() { ++holds_; }
  void Release();

  // A slot of at most `kSlotBytes`, holding the pool until it is freed.
  void* Allocate(std::size_t bytes) {
    assert(bytes <= kSlotBytes);
    (void)bytes;
    ++holds_;
    if (free_ != nullptr) return TakeFree();
    if (unused_ != unusedEnd_) return (unused_++)->bytes;
    return TakeUnused();
  }
  // The pool a slot of any pool came from.
  static LogListenerPool& Of(const void* slot) {
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    return **reinterpret_cast<LogListenerPool* const*>(address & ~(std::uintptr_t{kChunkBytes} - 1));
  }
  // Gives a slot back to its pool.
  static void Free(void* slot) { Of(slot).Give(slot); }

  // Chunks made so far (for tests of reuse).
  std::size_t GetChunkCount() const { return chunks_.size(); }

 private:
  struct Chunk;
  union Slot {
    Slot* next;
    alignas(kSlotAlignment) unsigned char bytes[kSlotBytes];
  };

  explicit LogListenerPool(BehaviorLogger& logger) : logger_(&logger) {}
  ~LogListenerPool();
  void* TakeFree();
  void* TakeUnused();
  void Give(void* slot);

  BehaviorLogger* logger_;
  std::size_t holds_ = 1;
  Slot* free_ = nullptr;
  // Slots of the newest chunk not yet handed out.
  Slot* unused_ = nullptr;
  Slot* unusedEnd_ = nullptr;
  std::vector<Chunk*> chunks_;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
