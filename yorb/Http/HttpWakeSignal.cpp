#include "yorb/Http/HttpWakeSignal.h"

#include <climits>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#else
#include <thread>
#endif

namespace Yorb::Http {
namespace {

using Clock = std::chrono::steady_clock;

#if defined(__linux__)
// Sleeps while the word holds `seen`, at most `limit` (null: no limit); may
// return early, so callers look at the word again.
void SleepOnWord(std::atomic<std::uint32_t>& word, std::uint32_t seen, const timespec* limit) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, limit, nullptr, 0);
}

void WakeWord(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
          0);
}
#endif

}  // namespace

// The waiter's count goes up before its look and the waker's change is made
// before it reads the count (both sequentially consistent), so a waker that
// reads no waiter made its change before any waiter's look, and a waiter
// that missed the change in its look is counted and woken. The generation
// is read after registering: a wake that moves it later ends the sleep, and
// the kernel compares the word before it sleeps, so a wake between the read
// and the sleep is not lost either.
HttpWakeSignal::Waiter::Waiter(HttpWakeSignal& signal) : signal_(signal) {
  signal_.waiters_.fetch_add(1);
  generation_ = signal_.generation_.load();
}

HttpWakeSignal::Waiter::~Waiter() {
  signal_.waiters_.fetch_sub(1);
}

bool HttpWakeSignal::Waiter::Sleep(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (signal_.generation_.load() == generation_) {
    const auto now = Clock::now();
    if (now >= end) return false;
#if defined(__linux__)
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now).count();
    const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    SleepOnWord(signal_.generation_, generation_, &wait);
#else
    // Elsewhere the word has no timed wait: the limit is kept by looking again.
    std::this_thread::yield();
#endif
  }
  return true;
}

void HttpWakeSignal::Waiter::Sleep() {
  while (signal_.generation_.load() == generation_) {
#if defined(__linux__)
    SleepOnWord(signal_.generation_, generation_, nullptr);
#else
    signal_.generation_.wait(generation_);
#endif
  }
}

void HttpWakeSignal::Wake() {
  if (waiters_.load() == 0) return;
  generation_.fetch_add(1);
#if defined(__linux__)
  WakeWord(generation_);
#else
  generation_.notify_all();
#endif
}

}  // namespace Yorb::Http
