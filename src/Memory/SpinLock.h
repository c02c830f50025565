#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace YORB::Ulka::Engine::Memory {

// A word that is taken by exchanging 1 into it until the old value was 0 and
// released by writing 0. It guards short, non-blocking module calls, so a
// waiter first spins; but it spins on a plain read with a pause between reads
// (test-and-test-and-set), so that waiting threads neither keep stealing the
// cache line from the holder nor starve a sibling hyper-thread, and after a
// bounded number of rounds it gives up its time slice, so that a holder that
// was preempted can run and finish.
class SpinLock {
 public:
  // Pauses before a waiter starts yielding: a few microseconds, longer than
  // any module call takes when its thread is running.
  static constexpr int kSpinsBeforeYield = 64;

  SpinLock() = default;
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void Lock() {
    for (;;) {
      if (word_.load(std::memory_order_relaxed) == 0 && word_.exchange(1, std::memory_order_acquire) == 0) {
        return;
      }
      int spins = 0;
      while (word_.load(std::memory_order_relaxed) != 0) {
        if (spins < kSpinsBeforeYield) {
          Pause();
          ++spins;
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  bool TryLock() {
    return word_.load(std::memory_order_relaxed) == 0 && word_.exchange(1, std::memory_order_acquire) == 0;
  }
  // A release store publishes the guarded writes as the exchange would, without
  // a second locked instruction on every allocation.
  void Unlock() { word_.store(0, std::memory_order_release); }
  bool IsHeld() const { return word_.load(std::memory_order_relaxed) != 0; }

 private:
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }

  std::atomic<std::uint32_t> word_{0};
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
