#include "platform/Kernel/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

// Installs a ManualClock for the test's duration.
class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetClockSource(&clock_); }
  void TearDown() override { SetClockSource(previous_); }
  ManualClock clock_;
  ClockSource* previous_ = nullptr;
};

TEST_F(ManualClockTest, MillisecondCountersWrapAtThirtyTwoBits) {
  struct Case {
    std::uint64_t milliseconds;
    std::uint32_t expected32;
  };
  const Case cases[] = {
      {0, 0},
      {0xFFFFFFFFull, 0xFFFFFFFFu},
      {0x100000000ull, 0},
      {0x100000005ull, 5},
      {49ull * 24 * 3600 * 1000 + 0x12345, static_cast<std::uint32_t>(49ull * 24 * 3600 * 1000 + 0x12345)},
  };
  for (const Case& c : cases) {
    clock_.SetMilliseconds(c.milliseconds);
    EXPECT_EQ(timeGetTime(), c.expected32) << c.milliseconds;
    EXPECT_EQ(GetTickCount(), c.expected32) << c.milliseconds;
    EXPECT_EQ(GetTickCount64(), c.milliseconds);
  }
}

TEST_F(ManualClockTest, UnsignedDifferenceAcrossTheWrapIsTheElapsedTime) {
  clock_.SetMilliseconds(0xFFFFFFF0ull);
  std::uint32_t before = timeGetTime();
  clock_.Advance(0x20);
  EXPECT_LT(timeGetTime(), before);
  EXPECT_EQ(static_cast<std::uint32_t>(timeGetTime() - before), 0x20u);
}

TEST_F(ManualClockTest, CounterFrequencyCalendarAndLocalTimeFollowTheClock) {
  clock_.SetCounter(1000);
  clock_.SetFrequency(1'000'000);
  clock_.SetCalendarSeconds(86400 * 365 + 3661);  // 1971-01-01 01:01:01 UTC
  clock_.Advance(2500);
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&counter));
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(counter, 1000 + 2'500'000);
  EXPECT_EQ(frequency, 1'000'000);
  EXPECT_EQ(GetCalendarTime(), 86400 * 365 + 3663);
  std::tm local{};
  ASSERT_TRUE(GetLocalTime(local));
  EXPECT_EQ(local.tm_year, 71);
  EXPECT_EQ(local.tm_yday, 0);
  EXPECT_EQ(local.tm_hour, 1);
  EXPECT_EQ(local.tm_min, 1);
  EXPECT_EQ(local.tm_sec, 3);
  clock_.Advance(500);  // carried remainder reaches a full second
  EXPECT_EQ(GetCalendarTime(), 86400 * 365 + 3664);
}

TEST_F(ManualClockTest, ZeroFrequencyMeansNoCounter) {
  clock_.SetFrequency(0);
  std::int64_t value = -1;
  EXPECT_FALSE(QueryPerformanceFrequency(&value));
  EXPECT_EQ(value, 0);
  value = -1;
  EXPECT_FALSE(QueryPerformanceCounter(&value));
  EXPECT_EQ(value, 0);
}

TEST(SystemClockTest, CountersMoveForwardAndAreNeverZero) {
  ASSERT_EQ(SetClockSource(nullptr), nullptr);  // the system source is in place
  std::int64_t frequency = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 10'000'000);
  std::int64_t first = 0;
  std::int64_t second = 0;
  QueryPerformanceCounter(&first);
  QueryPerformanceCounter(&second);
  EXPECT_GT(first, 0);
  EXPECT_GE(second, first);
  // Products like counter * 1000000 stay in 64 bits for a fresh process.
  EXPECT_LT(static_cast<std::uint64_t>(second), ~std::uint64_t{0} / 1'000'000);
  std::uint64_t ticks = GetTickCount64();
  EXPECT_GE(GetTickCount64(), ticks);
  std::tm local{};
  EXPECT_TRUE(GetLocalTime(local));
}

TEST(TimerPeriodTest, PeriodsAreRememberedPerValue) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof(caps)), MMSYSERR_INVALPARAM);

  EXPECT_EQ(GetActiveTimerPeriod(), 0u);
  EXPECT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(GetActiveTimerPeriod(), 1u);
  EXPECT_EQ(timeEndPeriod(2), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(GetActiveTimerPeriod(), 4u);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

// Records the real time of each call and whether a call overlapped another.
struct TimerProbe {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::vector<Clock::time_point> calls;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> sleepMs{0};
  HANDLE done = nullptr;
  std::size_t wanted = 0;

  static void Callback(std::uint32_t, std::uint32_t, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
    auto* probe = reinterpret_cast<TimerProbe*>(user);
    if (probe->inside.fetch_add(1) != 0) probe->overlapped = true;
    std::size_t count;
    {
      std::lock_guard lock(probe->mutex);
      probe->calls.push_back(Clock::now());
      count = probe->calls.size();
    }
    if (probe->sleepMs > 0) Sleep(static_cast<std::uint32_t>(probe->sleepMs.load()));
    probe->inside.fetch_sub(1);
    if (count == probe->wanted && probe->done != nullptr) SetEvent(probe->done);
  }
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
};

TEST(MultimediaTimerTest, PeriodicCallbacksKeepTheirAveragePeriod) {
  constexpr int kPeriods = 20;
  constexpr int kPeriodMs = 5;
  UniqueHandle done(CreateEvent(true, false));
  TimerProbe probe;
  probe.done = done.Get();
  probe.wanted = kPeriods;
  auto start = TimerProbe::Clock::now();
  std::uint32_t id = timeSetEvent(kPeriodMs, 0, &TimerProbe::Callback,
                                  reinterpret_cast<std::uintptr_t>(&probe), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(done.Get(), 5000), WAIT_OBJECT_0);
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  std::lock_guard lock(probe.mutex);
  ASSERT_GE(probe.calls.size(), static_cast<std::size_t>(kPeriods));
  using std::chrono::duration;
  // Callback k is due at start + k * period: never early, and with no drift the
  // 20th is close to 100 ms (generous bound for loaded machines).
  double lastMs = duration<double, std::milli>(probe.calls[kPeriods - 1] - start).count();
  double firstMs = duration<double, std::milli>(probe.calls[0] - start).count();
  EXPECT_GE(firstMs, kPeriodMs - 1.0);
  EXPECT_GE(lastMs, kPeriods * kPeriodMs - 1.0);
  EXPECT_LT(lastMs, kPeriods * kPeriodMs + 400.0);
  EXPECT_FALSE(probe.overlapped.load());
}

TEST(MultimediaTimerTest, OneShotFiresOnce) {
  UniqueHandle done(CreateEvent(true, false));
  TimerProbe probe;
  probe.done = done.Get();
  probe.wanted = 1;
  std::uint32_t id =
      timeSetEvent(2, 0, &TimerProbe::Callback, reinterpret_cast<std::uintptr_t>(&probe), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(done.Get(), 5000), WAIT_OBJECT_0);
  Sleep(15);
  EXPECT_EQ(probe.Count(), 1u);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // already gone
}

TEST(MultimediaTimerTest, KillStopsCallbacks) {
  TimerProbe probe;
  std::uint32_t id =
      timeSetEvent(1, 0, &TimerProbe::Callback, reinterpret_cast<std::uintptr_t>(&probe), TIME_PERIODIC);
  Sleep(10);
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  std::size_t afterKill = probe.Count();
  EXPECT_EQ(probe.inside.load(), 0);  // not running once the kill returned
  Sleep(10);
  EXPECT_EQ(probe.Count(), afterKill);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimerTest, SlowCallbackIsNotReentered) {
  TimerProbe probe;
  probe.sleepMs = 5;  // five times the period
  auto start = TimerProbe::Clock::now();
  std::uint32_t id =
      timeSetEvent(1, 0, &TimerProbe::Callback, reinterpret_cast<std::uintptr_t>(&probe), TIME_PERIODIC);
  Sleep(40);
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  double elapsedMs = std::chrono::duration<double, std::milli>(TimerProbe::Clock::now() - start).count();
  EXPECT_FALSE(probe.overlapped.load());
  EXPECT_GE(probe.Count(), 2u);  // it kept being called
  // One call at a time: never more calls than 5 ms slices in the time that passed.
  EXPECT_LE(probe.Count(), static_cast<std::size_t>(elapsedMs / 5) + 1);
}

TEST(MultimediaTimerTest, EventSetFlagSignalsAnEvent) {
  UniqueHandle event(CreateEvent(false, false));
  std::uint32_t id = timeSetEvent(2, 0, nullptr, reinterpret_cast<std::uintptr_t>(event.Get()),
                                  TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(event.Get(), 5000), WAIT_OBJECT_0);
}

// The timer thread sleeps until its earliest timer: a timer added with a
// later due time leaves it asleep, one due earlier wakes it. The early timer
// fires well before the ten seconds the others wait (a thread left asleep
// would fire it with them); those are still pending and are killed.
TEST(MultimediaTimerTest, ATimerDueEarlierThanTheAwaitedOneWakesTheThread) {
  constexpr std::uint32_t kLateMs = 10000;
  constexpr std::uint32_t kEarlyWaitMs = 8000;
  UniqueHandle late(CreateEvent(true, false));
  UniqueHandle later(CreateEvent(true, false));
  UniqueHandle early(CreateEvent(true, false));
  const std::uint32_t lateId = timeSetEvent(kLateMs, 0, nullptr, reinterpret_cast<std::uintptr_t>(late.Get()),
                                            TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(lateId, 0u);
  const std::uint32_t laterId = timeSetEvent(
      kLateMs + 500, 0, nullptr, reinterpret_cast<std::uintptr_t>(later.Get()), TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(laterId, 0u);
  const std::uint32_t earlyId =
      timeSetEvent(5, 0, nullptr, reinterpret_cast<std::uintptr_t>(early.Get()), TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(earlyId, 0u);
  EXPECT_EQ(WaitForSingleObject(early.Get(), kEarlyWaitMs), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(late.Get(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(timeKillEvent(lateId), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(laterId), TIMERR_NOERROR);
}

TEST(MultimediaTimerTest, InvalidRequests) {
  EXPECT_EQ(timeSetEvent(0, 0, &TimerProbe::Callback, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimerTest, KillFromInsideTheCallback) {
  struct Self {
    std::atomic<std::uint32_t> id{0};
    std::atomic<int> calls{0};
    std::atomic<MMRESULT> killResult{99};
  } self;
  auto callback = [](std::uint32_t id, std::uint32_t, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
    auto* s = reinterpret_cast<Self*>(user);
    s->calls.fetch_add(1);
    s->killResult = timeKillEvent(id);
  };
  self.id = timeSetEvent(1, 0, callback, reinterpret_cast<std::uintptr_t>(&self), TIME_PERIODIC);
  // Wait for the first call however busy the machine is (the callback uses
  // `self` on this stack), then give a second call time to happen wrongly.
  for (int waited = 0; self.killResult.load() == 99 && waited < 5000; ++waited) Sleep(1);
  Sleep(20);
  EXPECT_EQ(self.calls.load(), 1);
  EXPECT_EQ(self.killResult.load(), TIMERR_NOERROR);
}

}  // namespace
}  // namespace Platform
