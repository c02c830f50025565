#pragma once

#include <atomic>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

// A word that is 0 while the lock is free and non-zero while it is held. It
// guards short, non-blocking module calls, so a waiter first spins; but it
// spins on a plain read with a growing number of pauses between reads
// (test-and-test-and-set with back-off), so that waiting threads neither keep
// stealing the cache line from the holder nor starve a sibling hyper-thread.
// After a bounded spin it marks the word "held, with sleepers" and sleeps on
// it (a futex through std::atomic::wait), so that a holder that was preempted
// gets the processor instead of the waiters; only an unlock that finds the
// mark pays for a wake-up.
class SpinLock {
 public:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kHeld = 1;
  static constexpr std::uint32_t kHeldWithSleepers = 2;
  // Read rounds before a waiter sleeps; the pauses between reads double up to
  // kMaximumPauses, so the whole spin lasts some ten microseconds: many times
  // what a module call takes when its thread is running.
  static constexpr int kSpinRounds = 12;
  static constexpr int kMaximumPauses = 64;

  SpinLock() = default;
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void Lock() {
    std::uint32_t expected = kFree;
    if (word_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
      return;
    }
    LockContended();
  }
  bool TryLock() {
    std::uint32_t expected = kFree;
    return word_.load(std::memory_order_relaxed) == kFree &&
           word_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void Unlock() {
    if (word_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) word_.notify_one();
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
  // Spins until the word reads free or the rounds are used up; answers what it read last.
  std::uint32_t SpinWhileHeld() const {
    int pauses = 1;
    for (int round = 0; round < kSpinRounds; ++round) {
      const std::uint32_t seen = word_.load(std::memory_order_relaxed);
      if (seen == kFree) return seen;
      for (int i = 0; i < pauses; ++i) Pause();
      if (pauses < kMaximumPauses) pauses *= 2;
    }
    return word_.load(std::memory_order_relaxed);
  }

  void LockContended() {
    std::uint32_t seen = SpinWhileHeld();
    if (seen == kFree) {
      if (word_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) return;
    }
    // From here on this thread takes the lock only marked, so that its unlock
    // wakes the next sleeper: a thread that was woken is the one that keeps
    // the mark alive for those still asleep. A spurious mark costs one
    // needless wake-up; a missing one would strand a sleeper. A woken thread
    // spins again before it marks the word and sleeps, so that a holder that
    // keeps re-taking the lock pays for a wake-up once per spin, not per call.
    for (;;) {
      if (seen != kHeldWithSleepers && word_.exchange(kHeldWithSleepers, std::memory_order_acquire) == kFree) {
        return;
      }
      word_.wait(kHeldWithSleepers, std::memory_order_relaxed);
      seen = SpinWhileHeld();
    }
  }

  std::atomic<std::uint32_t> word_{kFree};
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
