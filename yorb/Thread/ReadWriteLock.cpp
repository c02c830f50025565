#include "yorb/Thread/ReadWriteLock.h"

#include <thread>

namespace Yorb::Thread {

namespace {

// Pauses a waiter spends reading the other side's counter before it starts
// giving up its time slice: protected sections are a few hundred cycles.
constexpr int kSpinsBeforeYield = 128;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The back-off after a withdrawn announcement: waits, without writing
// anything, until the other side's counter reads 0 or less, spinning briefly
// and then yielding. Announcing again while the other side is still present
// would only make it withdraw too; waiting on a plain read leaves the shared
// cache line alone.
void WaitWhilePresent(const std::atomic<std::int32_t>& other) {
  int spins = 0;
  while (other.load(std::memory_order_relaxed) > 0) {
    if (spins < kSpinsBeforeYield) {
      Pause();
      ++spins;
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::LockRead() {
  for (;;) {
    readers_.fetch_add(1);
    if (writers_.load() <= 0) return;
    readers_.fetch_sub(1);
    WaitWhilePresent(writers_);
  }
}

bool ReadWriteLock::TryLockRead() {
  readers_.fetch_add(1);
  if (writers_.load() <= 0) return true;
  readers_.fetch_sub(1);
  return false;
}

void ReadWriteLock::UnlockRead() {
  readers_.fetch_sub(1);
}

void ReadWriteLock::LockWrite() {
  for (;;) {
    writers_.fetch_add(1);
    if (readers_.load() <= 0) break;
    writers_.fetch_sub(1);
    WaitWhilePresent(readers_);
  }
  // Writers that got past the readers queue here; the raised writer count
  // keeps new readers out while they wait.
  mutex_.Lock();
}

bool ReadWriteLock::TryLockWrite() {
  writers_.fetch_add(1);
  if (readers_.load() <= 0) {
    mutex_.Lock();
    return true;
  }
  writers_.fetch_sub(1);
  return false;
}

void ReadWriteLock::UnlockWrite() {
  mutex_.Unlock();
  writers_.fetch_sub(1);
}

bool ReadWriteLock::IsLocked() const {
  return readers_.load() > 0 || writers_.load() > 0;
}

}  // namespace Yorb::Thread
