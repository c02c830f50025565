#pragma once

#include <atomic>
#include <cstdint>

namespace Yorb::Thread {

// A 32-bit integer that is only ever touched through interlocked operations.
// Results follow the interlocked calls: Increment/Decrement/Add answer the new
// value, Exchange and CompareExchange the previous one.
class AtomicInt32 {
 public:
  explicit AtomicInt32(std::int32_t value = 0) : value_(value) {}

  AtomicInt32(const AtomicInt32&) = delete;
  AtomicInt32& operator=(const AtomicInt32&) = delete;

  std::int32_t Load() const { return value_.load(); }
  std::int32_t Increment() { return value_.fetch_add(1) + 1; }
  std::int32_t Decrement() { return value_.fetch_sub(1) - 1; }
  std::int32_t Add(std::int32_t delta) { return value_.fetch_add(delta) + delta; }
  std::int32_t Exchange(std::int32_t value) { return value_.exchange(value); }
  std::int32_t CompareExchange(std::int32_t value, std::int32_t expected) {
    value_.compare_exchange_strong(expected, value);
    return expected;
  }

 private:
  std::atomic<std::int32_t> value_;
};

}  // namespace Yorb::Thread
