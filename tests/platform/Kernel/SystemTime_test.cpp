#include "platform/Kernel/SystemTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace Platform::system_time_test {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

std::int64_t PreciseMilliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / kNanosecondsPerMillisecond;
}

// The step in whole milliseconds, rounded up (a precise reading counts 1).
std::int64_t StepMilliseconds() {
  return (GetSystemTimeStepNanoseconds() + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
}

// A reading late by a whole scheduling slice of a loaded machine is still a
// reading in milliseconds; one in seconds or microseconds is off by far more.
constexpr std::int64_t kLateSlackMilliseconds = 50;

}  // namespace

TEST(SystemTimeTest, TheTickKeptClockIsUsedOnlyWhenItsStepIsShortEnough) {
  struct Case {
    const char* name;
    std::int64_t step;
    SystemTimeReading expected;
  };
  const Case cases[] = {
      {"1000 Hz tick", 1'000'000, SystemTimeReading::kTick},
      {"250 Hz tick, the limit", kMaxSystemTimeStepNanoseconds, SystemTimeReading::kTick},
      {"just above the limit", kMaxSystemTimeStepNanoseconds + 1, SystemTimeReading::kPrecise},
      {"100 Hz tick", 10'000'000, SystemTimeReading::kPrecise},
      {"step unknown", 0, SystemTimeReading::kPrecise},
      {"step negative", -1, SystemTimeReading::kPrecise},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseSystemTimeReading(c.step), c.expected) << c.name;

  // The reading in use follows the same rule, and its step is what it claims.
  EXPECT_GT(GetSystemTimeStepNanoseconds(), 0);
  if (GetSystemTimeReading() == SystemTimeReading::kTick) {
    EXPECT_LE(GetSystemTimeStepNanoseconds(), kMaxSystemTimeStepNanoseconds);
  }
}

// Milliseconds since 1970 on the wall clock: never ahead of the precise
// reading, behind it by less than a step (plus the slack of a loaded machine).
TEST(SystemTimeTest, AgreesWithThePreciseWallClockWithinItsStep) {
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = PreciseMilliseconds(CLOCK_REALTIME);
    const std::int64_t now = GetSystemTimeMilliseconds();
    const std::int64_t after = PreciseMilliseconds(CLOCK_REALTIME);
    ASSERT_LE(now, after) << "read " << i;
    ASSERT_GE(now, before - StepMilliseconds() - kLateSlackMilliseconds) << "read " << i;
  }
  // 2020-01-01 00:00:00 UTC in milliseconds: the value is in milliseconds
  // since 1970, and 64 bits hold it without a wrap.
  EXPECT_GT(GetSystemTimeMilliseconds(), 1'577'836'800'000);
}

// Over a bounded run of reads the value never goes back, and it moves: a
// sleep of a few steps shows up as that many milliseconds, the same elapsed
// time as the monotonic clock measures (up to a step at either end).
TEST(SystemTimeTest, NeverGoesBackAndMovesAtTheMonotonicClocksRate) {
  std::int64_t previous = GetSystemTimeMilliseconds();
  for (int i = 0; i < 100'000; ++i) {
    const std::int64_t now = GetSystemTimeMilliseconds();
    ASSERT_GE(now, previous) << "read " << i;
    previous = now;
  }

  const std::int64_t sleepMilliseconds = 10 * StepMilliseconds() + 100;
  const std::int64_t monotonicStart = PreciseMilliseconds(CLOCK_MONOTONIC);
  const std::int64_t start = GetSystemTimeMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(sleepMilliseconds));
  const std::int64_t elapsed = GetSystemTimeMilliseconds() - start;
  const std::int64_t monotonicElapsed = PreciseMilliseconds(CLOCK_MONOTONIC) - monotonicStart;
  EXPECT_GE(monotonicElapsed, sleepMilliseconds);
  // Either reading may lag by a step (and a late tick); the truncation to
  // whole milliseconds adds one.
  const std::int64_t tolerance = StepMilliseconds() + kLateSlackMilliseconds + 1;
  EXPECT_LE(elapsed, monotonicElapsed + tolerance);
  EXPECT_GE(elapsed, monotonicElapsed - tolerance);
}

}  // namespace Platform::system_time_test
