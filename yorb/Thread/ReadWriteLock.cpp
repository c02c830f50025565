#include "yorb/Thread/ReadWriteLock.h"

namespace Yorb::Thread {

namespace {

// Rounds of reading the counters before a waiter sleeps; the pauses between
// reads double up to kMaximumPauses. Protected sections are a few hundred
// cycles, so a waiter that is going to get in soon gets in while spinning.
constexpr int kSpinRounds = 10;
constexpr int kMaximumPauses = 64;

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
  const std::int32_t side = one == kOneReader ? ReadersIn(before) : WritersIn(before);
  if (side == 1) WakeSleepers();
}

void ReadWriteLock::WaitWhilePresent(std::uint64_t otherSide) {
  auto gone = [otherSide](std::uint64_t counters) {
    return (otherSide == kOneReader ? ReadersIn(counters) : WritersIn(counters)) <= 0;
  };
  // A plain read leaves the shared cache line alone while the other side works.
  int pauses = 1;
  for (int round = 0; round < kSpinRounds; ++round) {
    if (gone(counters_.load(std::memory_order_relaxed))) return;
    for (int i = 0; i < pauses; ++i) Pause();
    if (pauses < kMaximumPauses) pauses *= 2;
  }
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
  for (;;) {
    if (ReadersIn(counters_.load(std::memory_order_relaxed)) > 0) WaitWhilePresent(kOneReader);
    if (ReadersIn(counters_.fetch_add(kOneWriter)) <= 0) break;
    Withdraw(kOneWriter);
  }
  // Writers that got past the readers queue here; the raised writer count
  // keeps new readers out while they wait.
  mutex_.Lock();
}

bool ReadWriteLock::TryLockWrite() {
  if (ReadersIn(counters_.load(std::memory_order_relaxed)) > 0) return false;
  if (ReadersIn(counters_.fetch_add(kOneWriter)) <= 0) {
    mutex_.Lock();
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
