#include "yorb/Http/HttpWakeSignal.h"

namespace Yorb::Http {

// The waiter's count goes up before its look and the waker's change is made
// before it reads the count (both sequentially consistent), so a waker that
// reads no waiter made its change before any waiter's look, and a waiter
// that missed the change in its look is counted and woken.
HttpWakeSignal::Waiter::Waiter(HttpWakeSignal& signal) : signal_(signal) {
  signal_.waiters_.fetch_add(1);
  const std::lock_guard<std::mutex> lock(signal_.mutex_);
  generation_ = signal_.generation_;
}

HttpWakeSignal::Waiter::~Waiter() {
  signal_.waiters_.fetch_sub(1);
}

bool HttpWakeSignal::Waiter::Sleep(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(signal_.mutex_);
  return signal_.woken_.wait_for(lock, limit, [this] { return signal_.generation_ != generation_; });
}

void HttpWakeSignal::Waiter::Sleep() {
  std::unique_lock<std::mutex> lock(signal_.mutex_);
  signal_.woken_.wait(lock, [this] { return signal_.generation_ != generation_; });
}

void HttpWakeSignal::Wake() {
  if (waiters_.load() == 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
  }
  woken_.notify_all();
}

}  // namespace Yorb::Http
