#include "yorb/Misc/Clock.h"

#include <gtest/gtest.h>

#include "platform/Kernel/Time.h"
#include "yorb/Misc/NetworkClock.h"

namespace Yorb::Misc {
namespace {

// Installs a manual clock for the duration of a test.
class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Platform::SetClockSource(&clock_); }
  void TearDown() override { Platform::SetClockSource(previous_); }

  Platform::ManualClock clock_;

 private:
  Platform::ClockSource* previous_ = nullptr;
};

using MicrosecondClockTest = ManualClockTest;

TEST_F(MicrosecondClockTest, MillisecondTimerUntilTheFirstCapture) {
  clock_.SetMilliseconds(1234);
  clock_.SetFrequency(1000);
  clock_.SetCounter(5'000'500);  // 5000.5 s
  MicrosecondClock clock;
  EXPECT_FALSE(clock.HasSnapshotFrequency());
  EXPECT_EQ(clock.GetMicroseconds(), 1'234'000u);

  ClockSnapshot snapshot;
  snapshot.Capture(clock);
  EXPECT_TRUE(clock.HasSnapshotFrequency());
  EXPECT_EQ(snapshot.microseconds, 5'000'500'000u);  // taken again from the counter
  EXPECT_EQ(snapshot.millisecondTick, 1234u);
  EXPECT_EQ(clock.GetMicroseconds(), 5'000'500'000u);
}

TEST_F(MicrosecondClockTest, CapturesNeverGoBackwards) {
  ClockSnapshot first, second;
  MicrosecondClock clock;
  first.Capture(clock);
  clock_.Advance(3);
  second.Capture(clock);
  EXPECT_LE(first.microseconds, second.microseconds);
  // Double-precision arithmetic may lose the last microsecond.
  EXPECT_NEAR(static_cast<double>(second.microseconds - first.microseconds), 3000.0, 1.0);
  EXPECT_EQ(second.reserved, 0u);
}

TEST_F(MicrosecondClockTest, CounterMicrosecondsDoNotOverflow) {
  struct Case {
    std::int64_t counter;
    std::int64_t frequency;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {10'000'000, 10'000'000, 1'000'000},
      {15, 10, 1'500'000},
      // A nanosecond counter after 100 days: counter * 1000000 would need 83 bits.
      {8'640'000'000'000'000, 1'000'000'000, 8'640'000'000'000},
      {std::int64_t{1} << 62, std::int64_t{1} << 20, (std::uint64_t{1} << 42) * 1'000'000},
      {(std::int64_t{1} << 40) + 1, 3, 366'503'875'925'666'666},  // floor((2^40 + 1) * 10^6 / 3)
  };
  for (const Case& c : cases) {
    clock_.SetFrequency(c.frequency);
    clock_.SetCounter(c.counter);
    MicrosecondClock clock;  // caches the frequency on first use
    EXPECT_EQ(clock.GetMicrosecondsQpc(), c.expected) << c.counter << " / " << c.frequency;
  }
}

TEST_F(MicrosecondClockTest, NoCounterFallsBackToMilliseconds) {
  clock_.SetFrequency(0);
  clock_.SetMilliseconds(77);
  MicrosecondClock clock;
  EXPECT_EQ(clock.GetMicrosecondsQpc(), 77'000u);
}

using LocalTimeTest = ManualClockTest;

TEST_F(LocalTimeTest, RefreshedFromTheCalendarTime) {
  clock_.SetCalendarSeconds(951'827'696);  // 2000-02-29 12:34:56 UTC, a Tuesday
  UpdateLocalTime();
  LocalTime t = GetLocalTime();
  EXPECT_EQ(t.second, 56);
  EXPECT_EQ(t.minute, 34);
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.dayOfMonth, 29);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.yearsSince1900, 100);
  EXPECT_EQ(t.dayOfWeek, 2);
  EXPECT_EQ(t.dayOfYear, 59);
  EXPECT_EQ(t.daylightSaving, 0);
}

using NetworkClockTest = ManualClockTest;

TEST_F(NetworkClockTest, SlewsTowardsTheCorrection) {
  struct Case {
    std::int32_t correction;
    std::uint32_t elapsed;
    std::uint32_t advance;
    std::int32_t correctionLeft;
  };
  const Case cases[] = {
      {-25, 50, 40, -15},                    // ahead: 10 ms held back
      {7, 16, 23, 0},                        // behind by less than 10: all of it
      {-3, 7, 4, 0},                         // short step: (7 - 1) / 2 held back
      {25, 16, 26, 15},                      // behind: 10 ms gained
      {-25, 11, 6, -20},                     // 11 is not above 11: (11 - 1) / 2
      {-25, 12, 2, -15},  {-25, 1, 1, -25},  // never stands still
      {-25, 0, 0, -25},   {0, 33, 33, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "correction " << c.correction << ", elapsed " << c.elapsed);
    NetworkClock network;
    clock_.SetCalendarSeconds(1000);
    network.Initialize();
    EXPECT_EQ(network.GetSeconds(), 1000u);
    network.SetCorrection(c.correction);
    std::uint64_t before = network.GetMilliseconds();
    clock_.Advance(c.elapsed);
    network.Update();
    EXPECT_EQ(network.GetMilliseconds() - before, c.advance);
    EXPECT_EQ(network.GetCorrection(), c.correctionLeft);
  }
}

TEST_F(NetworkClockTest, CarriesWholeSecondsAboveOneThousand) {
  NetworkClock network;
  network.Initialize();
  network.SetTime(500, 999);
  clock_.Advance(2);
  network.Update();
  EXPECT_EQ(network.GetSeconds(), 501u);
  EXPECT_EQ(network.GetRemainder(), 1u);

  // Exactly 1000 waits for the next update.
  network.SetTime(600, 990);
  clock_.Advance(10);
  network.Update();
  EXPECT_EQ(network.GetSeconds(), 600u);
  EXPECT_EQ(network.GetRemainder(), 1000u);
  clock_.Advance(5);
  network.Update();
  EXPECT_EQ(network.GetSeconds(), 601u);
  EXPECT_EQ(network.GetRemainder(), 5u);
}

TEST_F(NetworkClockTest, TickWrapAroundIsHarmless) {
  clock_.SetMilliseconds(0xFFFFFFF0u);
  NetworkClock network;
  network.Initialize();
  std::uint64_t before = network.GetMilliseconds();
  clock_.Advance(0x20);
  network.Update();
  EXPECT_EQ(network.GetMilliseconds() - before, 0x20u);
  EXPECT_EQ(network.GetLastSnapshot().millisecondTick, 0x10u);
}

}  // namespace
}  // namespace Yorb::Misc
