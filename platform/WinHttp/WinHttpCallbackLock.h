#pragma once

#include <atomic>
#include <cstdint>

namespace Platform::WinHttpDetail {

// The lock a transfer's notifications are delivered under. The delivering
// thread takes it again from inside its own callbacks (a callback calls
// back into the stand-in), so it counts its depth. Uncontended, taking and
// letting go are one atomic exchange each, since a body's every step takes
// it; a thread that finds it taken sleeps on it until it is let go.
class CallbackLock {
 public:
  CallbackLock() = default;
  CallbackLock(const CallbackLock&) = delete;
  CallbackLock& operator=(const CallbackLock&) = delete;

  void lock();
  void unlock();

 private:
  enum State : std::uint32_t { kFree = 0, kTaken = 1, kWaitedFor = 2 };

  std::atomic<std::uint32_t> state_{kFree};
  // The holding thread (a thread-local address), null when free: only the
  // holder ever finds its own there.
  std::atomic<const void*> owner_{nullptr};
  std::uint32_t depth_ = 0;  // the holder's own
};

}  // namespace Platform::WinHttpDetail
