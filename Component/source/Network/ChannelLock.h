#pragma once

// The recursive lock of a channel's connections, on a path every sent and
// every parsed message takes. Uncontended, taking it is one compare-exchange
// and an owner check, and leaving it one exchange; a thread that finds it
// taken sleeps on the lock word (a futex) until the holder's last unlock
// wakes it. The system mutex it replaces cost about four times the
// instructions for the same two atomic operations.

#include <atomic>
#include <cstdint>

namespace Component::Network::IpcChannel {

class ChannelLock {
 public:
  ChannelLock() = default;
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;

  void Lock() {
    const void* self = ThreadTag();
    // Only this thread ever stores its own tag, so seeing it means holding it.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    std::uint32_t expected = kFree;
    if (!word_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
      LockContended();
    }
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void Unlock() {
    if (--depth_ != 0) return;
    owner_.store(nullptr, std::memory_order_relaxed);
    // Only a word marked as waited on needs a wake-up call.
    if (word_.exchange(kFree, std::memory_order_release) == kWaitedOn) word_.notify_one();
  }

 private:
  // The lock word: free, taken, or taken with (possibly) a thread asleep on it.
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kTaken = 1;
  static constexpr std::uint32_t kWaitedOn = 2;

  void LockContended() {
    // Marking the word as waited on before sleeping makes the holder's unlock
    // wake a sleeper; a thread that wins the word this way keeps the mark, so
    // at worst one wake-up too many is sent.
    while (word_.exchange(kWaitedOn, std::memory_order_acquire) != kFree) {
      word_.wait(kWaitedOn, std::memory_order_relaxed);
    }
  }

  // A per-thread address: unique among the living threads, and a read of a
  // thread-local variable rather than a call into the thread library.
  static const void* ThreadTag() {
    static thread_local const char tag = 0;
    return &tag;
  }

  std::atomic<std::uint32_t> word_{kFree};
  std::atomic<const void*> owner_{nullptr};
  std::uint32_t depth_ = 0;
};

// Holds a channel lock for the lifetime of the guard.
class ChannelLockGuard {
 public:
  explicit ChannelLockGuard(ChannelLock& lock) : lock_(lock) { lock_.Lock(); }
  ~ChannelLockGuard() { lock_.Unlock(); }
  ChannelLockGuard(const ChannelLockGuard&) = delete;
  ChannelLockGuard& operator=(const ChannelLockGuard&) = delete;

 private:
  ChannelLock& lock_;
};

}  // namespace Component::Network::IpcChannel
