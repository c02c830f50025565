#pragma once

#include <atomic>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

// A word taken by exchanging 1 into it until the old value was 0 and released
// by writing 0. It guards short, non-blocking module calls, so a waiter first
// spins; but it spins on a plain read with a growing number of pauses between
// reads (test-and-test-and-set with back-off), so that waiting threads neither
// keep stealing the cache line from the holder nor starve a sibling
// hyper-thread. After a bounded spin a waiter sleeps on the word (a futex), so
// that a holder that was preempted gets the processor instead of the waiters.
//
// The release stays a plain store: a locked instruction there would wait for
// every store of the guarded section (often to memory that just came from the
// system's allocator) to leave the processor. An unlock that sees sleepers
// wakes one; a sleeper that an unlock missed in the instant it went to sleep
// wakes by itself after kSleepMicroseconds at most.
class SpinLock {
 public:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kHeld = 1;
  // Read rounds before a waiter sleeps; the pauses between reads double up to
  // kMaximumPauses, so the whole spin lasts some tens of microseconds. With
  // several threads queued on a fixed region (a call there walks a bin and
  // touches the headers around the block) a waiter's turn comes after a few
  // calls of the others; a shorter spin sent most waiters to the futex, and the
  // sleeps and wake-ups then cost more than the calls they waited for.
  static constexpr int kSpinRounds = 64;
  static constexpr int kMaximumPauses = 64;
  static constexpr int kSleepMicroseconds = 500;

  SpinLock() = default;
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void Lock() {
    if (word_.exchange(kHeld, std::memory_order_acquire) == kFree) return;
    LockContended();
  }
  bool TryLock() {
    return word_.load(std::memory_order_relaxed) == kFree &&
           word_.exchange(kHeld, std::memory_order_acquire) == kFree;
  }
  void Unlock() {
    word_.store(kFree, std::memory_order_release);
    if (sleepers_.load(std::memory_order_relaxed) != 0) WakeOne();
  }
  bool IsHeld() const { return word_.load(std::memory_order_relaxed) != kFree; }

  // One processor hint for a spin-wait loop (nothing where the processor has none).
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
  }

 private:
  void LockContended();
  void WakeOne();

  std::atomic<std::uint32_t> word_{kFree};
  std::atomic<std::uint32_t> sleepers_{0};
  // Set by the unlock that wakes a sleeper, cleared by the sleeper once it
  // runs: until then further unlocks need not wake anyone, so a holder that
  // keeps re-taking the lock pays for one wake-up per sleep, not per call.
  std::atomic<bool> wakePending_{false};
};

// Holds a spin lock for one scope.
class SpinLockGuard {
 public:
  explicit SpinLockGuard(SpinLock& lock) : lock_(lock) { lock_.Lock(); }
  ~SpinLockGuard() { lock_.Unlock(); }
  SpinLockGuard(const SpinLockGuard&) = delete;
  SpinLockGuard& operator=(const SpinLockGuard&) = delete;

 private:
  SpinLock& lock_;
};

}  // namespace YORB::Ulka::Engine::Memory
