// The sampled call clock against the exact sum of the calls' times: every
// whole window has one timed call, alike calls are estimated exactly, and
// calls of uneven cost, in step with the window or not, come within a stated
// bound of their sum (the sampler's choice of calls is fixed by its seed,
// so each case's result is the same on every run).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/D3D9/SampledCallClock.h"

namespace Platform::D3D9 {
namespace {

struct SampleCase {
  const char* name;
  std::uint64_t windows;                                  // calls: windows * kWindow
  std::function<std::uint64_t(std::uint64_t call)> cost;  // a call's time, ns
  double bound;                                           // |estimate / sum - 1| at most
};

TEST(SampledCallClockTest, EstimatesTheSumOfTheCallsTimesWithinTheirBound) {
  constexpr std::uint64_t kWindow = SampledCallClock::kWindow;
  // The bounds are about five standard deviations of the estimate: one call
  // of 1,000 ns among 63 of 10 ns spreads a window's estimate by 4.8 times
  // its mean, so 16,384 windows by 3.8 %.
  const SampleCase cases[] = {
      {"alike calls", 100, [](std::uint64_t) { return std::uint64_t{250}; }, 0.0},
      {"one dear call a window, in step with it", 16384,
       [](std::uint64_t call) { return call % kWindow == 0 ? std::uint64_t{1000} : std::uint64_t{10}; }, 0.2},
      {"one dear call in 67, out of step", 16384,
       [](std::uint64_t call) { return call % 67 == 3 ? std::uint64_t{1000} : std::uint64_t{10}; }, 0.2},
      {"frames of 1,000 draws and one present", 4096,
       [](std::uint64_t call) {
         return call % 1001 == 1000 ? std::uint64_t{200'000} : std::uint64_t{40'000};
       },
       0.05},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SampledCallClock clock;
    std::uint64_t sum = 0;
    const std::uint64_t calls = c.windows * kWindow;
    for (std::uint64_t call = 0; call < calls; ++call) {
      const std::uint64_t ns = c.cost(call);
      sum += ns;
      if (clock.Begin()) clock.Timed(ns);
    }
    EXPECT_EQ(clock.TimedCalls(), c.windows) << "one timed call in each whole window";
    const double ratio = static_cast<double>(clock.EstimateNs()) / static_cast<double>(sum);
    EXPECT_LE(std::abs(ratio - 1.0), c.bound)
        << "estimate " << clock.EstimateNs() << " ns, sum " << sum << " ns";
  }
}

// The timed call's place in its window moves: over many windows every place
// is taken (64 times each on average over these windows), so no call of a
// repeating pattern is always passed over.
TEST(SampledCallClockTest, TheTimedPlaceMovesThroughTheWholeWindow) {
  constexpr std::uint32_t kWindow = SampledCallClock::kWindow;
  SampledCallClock clock;
  bool placeSeen[kWindow] = {};
  for (std::uint64_t call = 0; call < std::uint64_t{64} * kWindow * kWindow; ++call)
    if (clock.Begin()) {
      placeSeen[call % kWindow] = true;
      clock.Timed(1);
    }
  for (std::uint32_t place = 0; place < kWindow; ++place) EXPECT_TRUE(placeSeen[place]) << "place " << place;
}

// With the clock's read cost known, the window follows the calls' cost: calls
// dear beside two reads keep the first window; calls cheap beside them grow
// it until the reads fit their budget (or the largest window), and the
// estimate stays unbiased while it grows. Each timed call's time holds one
// read, as the caller's reads give it.
TEST(SampledCallClockTest, TheWindowGrowsWhereCallsAreCheapBesideAClockRead) {
  constexpr std::uint64_t kReadNs = 1'500;
  struct WindowCase {
    const char* name;
    std::uint64_t callNs;
    std::uint32_t window;  // once settled
  };
  const WindowCase cases[] = {
      {"draws through a software driver", 50'000, SampledCallClock::kWindow},
      {"draws of a few microseconds, at the budget", 2'400, 64},
      {"draws of a quarter microsecond", 250, 1024},
      {"calls of nothing", 0, SampledCallClock::kLargestWindow},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SampledCallClock clock;
    clock.SetReadCost(kReadNs);
    std::uint64_t sum = 0;
    constexpr std::uint64_t kCalls = std::uint64_t{64} * SampledCallClock::kLargestWindow;
    for (std::uint64_t call = 0; call < kCalls; ++call) {
      sum += c.callNs + kReadNs;
      if (clock.Begin()) clock.Timed(c.callNs + kReadNs);
    }
    EXPECT_EQ(clock.Window(), c.window);
    // Alike calls: every window's estimate is exact but for the one still
    // open (at most kLargestWindow calls of the 64 times as many made).
    const double ratio = static_cast<double>(clock.EstimateNs()) / static_cast<double>(sum);
    EXPECT_LE(std::abs(ratio - 1.0), 1.0 / 32) << "estimate " << clock.EstimateNs() << " ns, sum " << sum;
  }
}

}  // namespace
}  // namespace Platform::D3D9
