#pragma once

// The CPU time of a stream of similar calls, measured on a sample of them:
// reading a thread's CPU clock is a system call, as dear as a small call's
// own work, so only one call in every window is timed and counts for the
// whole window. The caller reads the clock; this decides which calls and
// adds up.

#include <cstdint>

namespace Platform::D3D9 {

class SampledCallClock {
 public:
  // Calls per window at least; one call at a random place in each is timed.
  // A random place rather than every window-th call: frames repeat the same
  // calls, and a fixed stride in step with them would time the same kind of
  // call every time. 64: a thread CPU clock read costs 0.5 to 2 us here, so
  // one timed draw in 64 adds about 0.05 us a draw, while a frame of 1,000
  // draws still times 15 or 16.
  static constexpr std::uint32_t kWindow = 64;
  // Calls per window at most. Where the calls are cheap beside a clock read
  // (a draw of well under a microsecond, with no GL driver behind it) the
  // window grows, so that the two reads of a timed call stay within
  // kReadBudgetPercent of the time of the calls their window stands for.
  static constexpr std::uint32_t kLargestWindow = 4096;
  static constexpr std::uint64_t kReadBudgetPercent = 2;

  // Constant-initialised, so that a thread_local one costs no first-use check.
  constexpr explicit SampledCallClock(std::uint32_t seed = 0x9E3779B9u) : random_(seed | 1u) {
    place_ = NextPlace() & (kWindow - 1);
    untilTimed_ = place_ + 1;
  }

  // A call begins: true when it is the one of its window to be timed. Every
  // call answered true is given its time with Timed before the next Begin.
  bool Begin() { return --untilTimed_ == 0; }
  // The time of the call Begin chose, in nanoseconds: it counts for its window.
  void Timed(std::uint64_t ns);

  // What one read of the caller's clock costs, in nanoseconds (0, unknown:
  // the window stays kWindow). A timed call's time holds about one read.
  void SetReadCost(std::uint64_t ns) { readNs_ = ns; }
  bool KnowsReadCost() const { return readNs_ != 0; }

  // The estimated time of every call so far, in nanoseconds: each timed
  // call's time times its window. Unbiased over whole windows (the window
  // still open may count a call it has not yet seen, or miss one it had):
  // a window's size is chosen when it begins, from the calls timed before.
  std::uint64_t EstimateNs() const { return estimateNs_; }
  // The calls timed so far.
  std::uint64_t TimedCalls() const { return timed_; }
  // The window now open, in calls.
  std::uint32_t Window() const { return window_; }

 private:
  constexpr std::uint32_t NextPlace() {
    // xorshift32: enough to keep the timed place out of step with the calls.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
  }
  // The window for the calls' mean time: the smallest, from kWindow up, in
  // which two clock reads stay within the budget.
  std::uint32_t WindowFor(std::uint64_t meanNs) const;

  static constexpr std::uint32_t kMeanShift = 3;  // the mean follows each timed call by 1/8

  std::uint32_t random_;
  std::uint32_t window_ = kWindow;
  std::uint32_t place_ = 0;       // of the timed call in its window
  std::uint32_t untilTimed_ = 1;  // calls up to and including the next timed one
  std::uint64_t estimateNs_ = 0;
  std::uint64_t timed_ = 0;
  std::uint64_t readNs_ = 0;
  std::uint64_t meanNs_ = 0;  // of the timed calls, less a read each
};

}  // namespace Platform::D3D9
