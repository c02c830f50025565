#include "src/Media/UlkaTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Kernel/Time.h"

namespace {

using YORB::Ulka::Engine::Media::UlkaTimer;

struct PaceCase {
  const char* label;
  std::uint64_t tickMicroseconds;
  std::vector<std::uint32_t> sleeps;
};

TEST(UlkaTimer, SleepsTheRestOfTheBudget) {
  const PaceCase cases[] = {
      {"a tick of 10 ms sleeps 23 ms", 10000, {23}},
      {"a tick of 40 ms does not sleep", 40000, {}},
      {"less than half a millisecond left sleeps nothing", 33000, {}},
      {"exactly on budget", 33333, {}},
  };
  for (const auto& c : cases) {
    std::uint64_t now = 5000;
    std::vector<std::uint32_t> sleeps;
    UlkaTimer timer([&] { return now; }, [&](std::uint32_t ms) { sleeps.push_back(ms); });
    now += c.tickMicroseconds;
    timer.Pace(30);
    EXPECT_EQ(sleeps, c.sleeps) << c.label;
  }
}

TEST(UlkaTimer, CountersRestartAfterASecond) {
  std::uint64_t now = 0;
  UlkaTimer timer([&] { return now; }, [&](std::uint32_t ms) { now += ms * 1000; });
  // Every tick works 10 ms and sleeps the rest: after the first, a tick's
  // elapsed time includes the previous sleep (33 ms) and nothing more is slept.
  for (int i = 0; i < 30; ++i) {
    now += 10000;
    timer.Pace(30);
  }
  EXPECT_EQ(timer.GetFrameCount(), 30u);
  EXPECT_EQ(timer.GetAccumulated(), 30u * 33000u);
  now += 10000;
  timer.Pace(30);  // the 31st tick passes one second
  EXPECT_EQ(timer.GetFrameCount(), 0u);
  EXPECT_EQ(timer.GetAccumulated(), 0u);
}

// A timer on a clock the test moves; sleeps are recorded, not taken.
struct PacerRig {
  std::uint64_t now = 5'000'000;
  std::vector<std::uint32_t> sleeps;
  UlkaTimer timer{[this] { return now; }, [this](std::uint32_t ms) { sleeps.push_back(ms); }};

  // One tick whose work takes `workUs`; the clock also moves by the sleep.
  void Tick(std::uint32_t workUs) {
    timer.StartTick();
    now += workUs;
    std::size_t before = sleeps.size();
    timer.Pace(30);
    if (sleeps.size() > before) now += sleeps.back() * 1000ull;
  }
};

TEST(UlkaTimer, SleepsTheRestOfTheBudgetFromTheTickStartRoundedToMilliseconds) {
  struct Case {
    std::uint32_t workUs;
    int sleepMs;  // -1: no sleep
  };
  const Case cases[] = {{10000, 23}, {0, 33}, {32500, 1}, {32834, -1}, {33000, -1}, {33333, -1}, {50000, -1}};
  for (const Case& c : cases) {
    PacerRig rig;
    rig.Tick(c.workUs);
    if (c.sleepMs < 0) {
      EXPECT_TRUE(rig.sleeps.empty()) << c.workUs;
    } else {
      ASSERT_EQ(rig.sleeps.size(), 1u) << c.workUs;
      EXPECT_EQ(rig.sleeps[0], static_cast<std::uint32_t>(c.sleepMs)) << c.workUs;
    }
  }
}

TEST(UlkaTimer, TheTickStartIsTheCallersToSet) {
  PacerRig rig;
  rig.timer.SetTickStart(rig.now - 30000);  // the work began 30 ms ago
  EXPECT_EQ(rig.timer.GetTickStart(), rig.now - 30000);
  rig.timer.Pace(30);
  EXPECT_EQ(rig.sleeps, std::vector<std::uint32_t>{3});  // (33333 - 30000 + 500) / 1000
  EXPECT_EQ(rig.timer.GetTickStart(), rig.now);
}

TEST(UlkaTimer, RateFigureAfterOneSecond) {
  PacerRig rig;
  for (int i = 0; i < 29; ++i) rig.Tick(10000);
  EXPECT_EQ(rig.timer.GetRate(), 0.0f);  // 29 x 33 ms: not yet a second
  for (int i = 0; i < 2; ++i) rig.Tick(10000);
  // 31 ticks of 10 ms work and 23 ms sleep: 31 x 33000 us.
  EXPECT_NEAR(rig.timer.GetRate(), 31.0 * 1000000.0 / (31.0 * 33000.0), 1e-3);
}

TEST(UlkaTimer, ReadsThePerformanceCounterThroughTheClockSource) {
  Platform::ManualClock clock;
  clock.SetFrequency(1'000'000);
  clock.SetCounter(1'000'000);
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  std::vector<std::uint32_t> sleeps;
  UlkaTimer timer(&UlkaTimer::GetMicroseconds, [&](std::uint32_t ms) { sleeps.push_back(ms); });
  timer.StartTick();
  clock.SetCounter(1'000'000 + 20'000);  // 20 ms of work
  timer.Pace(30);
  Platform::SetClockSource(previous);
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0], 13u);  // (33333 - 20000 + 500) / 1000
}

}  // namespace
