#include "src/Memory/SpinLock.h"

#include <chrono>
#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

namespace YORB::Ulka::Engine::Memory {

namespace {

// Sleeps while the word still holds `held`, for the given time at most.
void SleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t held, int microseconds) {
#if defined(__linux__)
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  timespec timeout{0, static_cast<long>(microseconds) * 1000};
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, held, &timeout, nullptr, 0);
#else
  // Without a futex the sleeper only polls.
  if (word.load(std::memory_order_relaxed) == held) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds / 10 + 1));
  }
#endif
}

}  // namespace

void SpinLock::LockContended() {
  for (;;) {
    int pauses = 1;
    for (int round = 0; round < kSpinRounds; ++round) {
      if (word_.load(std::memory_order_relaxed) == kFree &&
          word_.exchange(kHeld, std::memory_order_acquire) == kFree) {
        return;
      }
      for (int i = 0; i < pauses; ++i) Pause();
      if (pauses < kMaximumPauses) pauses *= 2;
    }
    // Announced before the last look, so that an unlock after that look sees
    // the sleeper (the unlock's read of the count may still miss it in the
    // same instant: then the timeout ends the sleep).
    sleepers_.fetch_add(1);
    // A wake-up still marked pending went to an earlier sleeper: this one
    // needs its own.
    wakePending_.store(false, std::memory_order_relaxed);
    if (word_.exchange(kHeld, std::memory_order_acquire) == kFree) {
      sleepers_.fetch_sub(1);
      return;
    }
    SleepWhile(word_, kHeld, kSleepMicroseconds);
    wakePending_.store(false, std::memory_order_relaxed);
    sleepers_.fetch_sub(1);
  }
}

void SpinLock::WakeOne() {
  if (wakePending_.exchange(true, std::memory_order_relaxed)) return;
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#endif
}

}  // namespace YORB::Ulka::Engine::Memory
