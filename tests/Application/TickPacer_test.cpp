#include "Application/Misc/TickPacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Talmere/Talmere.h"
#include "platform/Kernel/Time.h"
#include "yorb/Misc/Clock.h"

namespace Application::Misc {
namespace {

// A pacer on a clock the test moves; sleeps are recorded, not taken.
struct PacerRig {
  std::uint64_t now = 5'000'000;
  std::vector<std::uint32_t> sleeps;
  TickPacer pacer{[this] { return now; }, [this](std::uint32_t ms) { sleeps.push_back(ms); }};

  // One tick whose work takes `workUs`; the clock also moves by the sleep.
  void Tick(std::uint32_t workUs) {
    pacer.StartTick();
    now += workUs;
    std::size_t before = sleeps.size();
    pacer.Pace(30);
    if (sleeps.size() > before) now += sleeps.back() * 1000ull;
  }
};

TEST(TickPacerTest, SleepsTheRestOfTheBudgetRoundedToMilliseconds) {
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

TEST(TickPacerTest, RateFigureAfterOneSecond) {
  PacerRig rig;
  for (int i = 0; i < 29; ++i) rig.Tick(10000);
  EXPECT_EQ(rig.pacer.GetRate(), 0.0f);  // 29 x 33 ms: not yet a second
  for (int i = 0; i < 2; ++i) rig.Tick(10000);
  // 31 ticks of 10 ms work and 23 ms sleep: 31 x 33000 us.
  EXPECT_NEAR(rig.pacer.GetRate(), 31.0 * 1000000.0 / (31.0 * 33000.0), 1e-3);
}

TEST(TickPacerTest, ReadsThePerformanceCounterThroughTheClockSource) {
  Platform::ManualClock clock;
  clock.SetFrequency(1'000'000);
  clock.SetCounter(1'000'000);
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  Yorb::Misc::MicrosecondClock microseconds;
  std::vector<std::uint32_t> sleeps;
  TickPacer pacer([&] { return microseconds.GetMicrosecondsQpc(); },
                  [&](std::uint32_t ms) { sleeps.push_back(ms); });
  pacer.StartTick();
  clock.SetCounter(1'000'000 + 20'000);  // 20 ms of work
  pacer.Pace(30);
  Platform::SetClockSource(previous);
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0], 13u);  // (33333 - 20000 + 500) / 1000
}

}  // namespace
}  // namespace Application::Misc

namespace Application {
namespace {

TEST(TalmereTest, LanguageSettingSelectsLanguageAndRegion) {
  struct Case {
    std::int32_t setting;
    std::int32_t language;
    std::int32_t region;
  };
  const Case cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 3}, {5, 1, 2}, {-1, 1, 2}};
  for (const Case& c : cases) {
    std::int32_t language = -9;
    std::int32_t region = -9;
    Talmere::MapLanguageSetting(c.setting, &language, &region);
    EXPECT_EQ(language, c.language) << c.setting;
    EXPECT_EQ(region, c.region) << c.setting;
  }
}

TEST(TalmereTest, TicksEndAtTheLimitOrAfterAnEndRequest) {
  Talmere application;
  application.GetPacer() = Misc::TickPacer([] { return std::uint64_t{0}; }, [](std::uint32_t) {});
  application.SetTickLimit(3);
  EXPECT_TRUE(application.Update());
  EXPECT_TRUE(application.Update());
  EXPECT_FALSE(application.Update());

  Talmere second;
  second.GetPacer() = Misc::TickPacer([] { return std::uint64_t{0}; }, [](std::uint32_t) {});
  second.SetTickLimit(0);
  EXPECT_TRUE(second.Update());
  second.RequestEnd();
  EXPECT_FALSE(second.Update());
  EXPECT_FALSE(second.IsTextInputActive());
}

}  // namespace
}  // namespace Application
