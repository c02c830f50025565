#include "src/Media/UlkaMedia.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
