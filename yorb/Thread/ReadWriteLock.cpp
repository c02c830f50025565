#include "yorb/Thread/ReadWriteLock.h"

#include <chrono>
#include <thread>

namespace Yorb::Thread {

namespace {

// Reads of the counters, one pause apart, before a waiter starts giving up
// its time slice. Protected sections are a few hundred cycles, so a waiter
// that is going to get in soon gets in while spinning. The reads are not
// spaced out further: the other side may be empty only for a moment (a writer
// needs a moment without readers), and a waiter that looks seldom misses it.
constexpr int kSpinReads = 256;
// Then the waiter gives up its time slice. A reader does so for this long at
// most and then sleeps until the writers are gone: writers leave the lock
// free until the next one comes, so a woken reader finds it free. A writer
// never sleeps: a steady stream of readers leaves the lock free only for
// moments, which a sleeping writer would miss while it is being woken (and
// every wake-up would cost a reader a system call), so it keeps looking.
constexpr std::chrono::microseconds kReaderYieldingBeforeSleep{2000};

// Tries of the writers' mutex, with pauses doubling up to a bound between
// them, before a writer blocks on it.
constexpr int kMutexAttempts = 16;
constexpr int kMaximumMutexPauses = 32;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield");
#endif
}

}  // namespace

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::WakeSleepers() {
  // Pairs with the sleeper's announcement in WaitWhilePresent: the counter
  // change before this read and the sleeper's read of the counters after its
  // announcement cannot both miss each other.
  if (sleepers_.load() == 0) return;
  wakeups_.fetch_add(1);
  wakeups_.notify_all();
}

void ReadWriteLock::Withdraw(std::uint64_t one) {
  const std::uint64_t before = counters_.fetch_sub(one);
  // Only readers sleep, and only until the writers are gone.
  if (one == kOneWriter && WritersIn(before) == 1) WakeSleepers();
}

void ReadWriteLock::WaitWhilePresent(std::uint64_t otherSide) {
  auto gone = [otherSide](std::uint64_t counters) {
    return (otherSide == kOneReader ? ReadersIn(counters) : WritersIn(counters)) <= 0;
  };
  // A plain read leaves the shared cache line alone while the other side works.
  for (int read = 0; read < kSpinReads; ++read) {
    if (gone(counters_.load(std::memory_order_relaxed))) return;
    Pause();
  }
  const bool reader = otherSide == kOneWriter;
  const auto sleepAt = std::chrono::steady_clock::now() + kReaderYieldingBeforeSleep;
  do {
    std::this_thread::yield();
    if (gone(counters_.load(std::memory_order_relaxed))) return;
  } while (!reader || std::chrono::steady_clock::now() < sleepAt);
  for (;;) {
    const std::uint32_t seen = wakeups_.load();
    sleepers_.fetch_add(1);
    if (gone(counters_.load())) {
      sleepers_.fetch_sub(1);
      return;
    }
    wakeups_.wait(seen);
    sleepers_.fetch_sub(1);
    if (gone(counters_.load(std::memory_order_relaxed))) return;
  }
}

void ReadWriteLock::LockRead() {
  for (;;) {
    // Announcing while a writer is present would only make the writer's
    // next look fail; wait first, then announce and look.
    if (WritersIn(counters_.load(std::memory_order_relaxed)) > 0) WaitWhilePresent(kOneWriter);
    if (WritersIn(counters_.fetch_add(kOneReader)) <= 0) return;
    Withdraw(kOneReader);
  }
}

bool ReadWriteLock::TryLockRead() {
  if (WritersIn(counters_.load(std::memory_order_relaxed)) > 0) return false;
  if (WritersIn(counters_.fetch_add(kOneReader)) <= 0) return true;
  Withdraw(kOneReader);
  return false;
}

void ReadWriteLock::UnlockRead() {
  Withdraw(kOneReader);
}

void ReadWriteLock::LockWrite() {
  // A writer announces itself even while it sees readers: the moment of its
  // announcement turns arriving readers away, which lets a steady stream of
  // readers run dry, and only an announcement made in that moment gets in.
  for (;;) {
    if (ReadersIn(counters_.fetch_add(kOneWriter)) <= 0) break;
    Withdraw(kOneWriter);
    WaitWhilePresent(kOneReader);
  }
  // Writers that got past the readers queue here; the raised writer count
  // keeps new readers out while they wait.
  QueueOnMutex();
}

void ReadWriteLock::QueueOnMutex() {
  // Write sections are short: a writer behind another one usually gets the
  // mutex by trying again a little later, without the sleep and wake-up of a
  // blocking lock, which would keep the readers out all that time.
  int pauses = 1;
  for (int attempt = 0; attempt < kMutexAttempts; ++attempt) {
    if (mutex_.TryLock()) return;
    for (int i = 0; i < pauses; ++i) Pause();
    if (pauses < kMaximumMutexPauses) pauses *= 2;
  }
  mutex_.Lock();
}

bool ReadWriteLock::TryLockWrite() {
  if (ReadersIn(counters_.load(std::memory_order_relaxed)) > 0) return false;
  if (ReadersIn(counters_.fetch_add(kOneWriter)) <= 0) {
    QueueOnMutex();
    return true;
  }
  Withdraw(kOneWriter);
  return false;
}

void ReadWriteLock::UnlockWrite() {
  mutex_.Unlock();
  Withdraw(kOneWriter);
}

bool ReadWriteLock::IsLocked() const {
  const std::uint64_t counters = counters_.load();
  return ReadersIn(counters) > 0 || WritersIn(counters) > 0;
}

}  // namespace Yorb::Thread
