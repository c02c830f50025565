#include "platform/WinHttp/WinHttpCallbackLock.h"

namespace Platform::WinHttpDetail {
namespace {

// Its address names the thread.
thread_local const char t_thread = 0;

}  // namespace

void CallbackLock::lock() {
  const void* self = &t_thread;
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  std::uint32_t seen = kFree;
  if (!state_.compare_exchange_strong(seen, kTaken, std::memory_order_acquire, std::memory_order_relaxed)) {
    // Taken: mark it waited for, so the holder wakes a sleeper when it lets go.
    if (seen != kWaitedFor) seen = state_.exchange(kWaitedFor, std::memory_order_acquire);
    while (seen != kFree) {
      state_.wait(kWaitedFor, std::memory_order_relaxed);
      seen = state_.exchange(kWaitedFor, std::memory_order_acquire);
    }
  }
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void CallbackLock::unlock() {
  if (--depth_ != 0) return;
  owner_.store(nullptr, std::memory_order_relaxed);
  if (state_.exchange(kFree, std::memory_order_release) == kWaitedFor) state_.notify_one();
}

}  // namespace Platform::WinHttpDetail
