#pragma once

// The recursive lock of a channel's connections. Uncontended, it costs one
// plain mutex acquisition and an owner check; the recursive system mutex
// behind the base library's lock took about twice the instructions, on a
// path every sent and every parsed message takes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Component::Network::IpcChannel {

class ChannelLock {
 public:
  ChannelLock() = default;
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;

  void Lock() {
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread ever stores its own id, so seeing it means holding it.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  void Unlock() {
    if (--depth_ != 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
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
