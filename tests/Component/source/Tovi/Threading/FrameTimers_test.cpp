#include "Component/source/Tovi/Threading/FrameTimers.h"

#include <gtest/gtest.h>

#include <vector>

#include "Component/source/Tovi/ToviInterface.h"
#include "TimerTestSupport.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::Threading::Test {
namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

// A host whose clock the test sets; it records every reading and what the
// timers had done by then.
class ClockHost final : public Tovi::Test::NullToviHost {
 public:
  FrameTicks GetTime() override {
    readings.push_back(now);
    firedAtReading.push_back(log == nullptr ? 0 : log->firings.size());
    return now;
  }

  FrameTicks now;
  FiringLog* log = nullptr;
  std::vector<FrameTicks> readings;
  std::vector<std::size_t> firedAtReading;
};

TEST_F(TimerTest, TheFramesTimerStepReadsTheHostClockInMilliseconds) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 0, 0, 33);
  ClockHost host;
  host.log = &log;
  struct Frame {
    const char* name;
    std::int64_t ticks;
    ClockTime clock;
  };
  const Frame frames[] = {
      {"the first frame arms and fires", 100 * kTicksPerMillisecond, 100},
      {"part of a millisecond is dropped", 120 * kTicksPerMillisecond + kTicksPerMillisecond - 1, 120},
      {"a period later", 133 * kTicksPerMillisecond, 133},
      {"a reading before the clock's start is 0", -5, 0},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.name);
    host.now = FrameTicks(frame.ticks);
    EXPECT_TRUE(UpdateFrameTimers());
    EXPECT_EQ(Timer::GetCurrentTime(), frame.clock);
  }
  EXPECT_EQ(host.readings.size(), 4u) << "one clock reading per frame";
  EXPECT_EQ(host.firedAtReading, (std::vector<std::size_t>{0, 1, 1, 2}))
      << "the reading comes before the pass";
  EXPECT_EQ(log.Times(), (std::vector<ClockTime>{100, 133}));
}

TEST_F(TimerTest, WithoutAHostThereIsNoClockAndNoPass) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 0, 0, kNoTime);
  ASSERT_EQ(ToviInterface::GetInstance(), nullptr);
  EXPECT_FALSE(UpdateFrameTimers());
  EXPECT_TRUE(log.firings.empty());
}

}  // namespace
}  // namespace Tovi::Threading::Test
