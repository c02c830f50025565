#pragma once

#include <atomic>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory {

// A word that is taken by exchanging 1 into it until the old value was 0 and
// released by writing 0. Busy waits without back-off or yielding: it guards
// only short, non-blocking module calls.
class SpinLock {
 public:
  SpinLock() = default;
  SpinLock(const SpinLock&) = delete;
  SpinLock& operator=(const SpinLock&) = delete;

  void Lock() {
    while (word_.exchange(1, std::memory_order_acquire) != 0) {
      // Spin on a plain read so that waiting threads do not keep stealing the
      // cache line from the holder.
      while (word_.load(std::memory_order_relaxed) != 0) {
      }
    }
  }
  // A release store publishes the guarded writes as the exchange would, without
  // a second locked instruction on every allocation.
  void Unlock() { word_.store(0, std::memory_order_release); }
  bool IsHeld() const { return word_.load(std::memory_order_relaxed) != 0; }

 private:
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
