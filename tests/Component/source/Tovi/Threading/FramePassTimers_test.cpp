#include "Component/source/Tovi/Threading/FramePassTimers.h"

#include <gtest/gtest.h>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "TimerTestSupport.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::Threading::Test {
namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

// A host whose clock stands at 50 ms and counts its readings.
class FixedClockHost final : public Tovi::Test::NullToviHost {
 public:
  FrameTicks GetTime() override {
    ++readings;
    return FrameTicks(50 * kTicksPerMillisecond);
  }

  int readings = 0;
};

TEST_F(TimerTest, TheInstalledStepRunsTheTimersAroundTheFramesLayout) {
  FiringLog log;
  LogCallback callback(&log, &FiringLog::OnTimer);
  Timer timer(&callback, 3, 0, kNoTime);
  FixedClockHost host;
  UpdateFrame();
  EXPECT_TRUE(log.firings.empty()) << "nothing runs the timers before the step is installed";
  EXPECT_EQ(host.readings, 0);

  InstallFramePassTimers();
  UpdateFrame();
  EXPECT_EQ(host.readings, 2) << "before the loop and after it";
  EXPECT_EQ(log.firings, (std::vector<Firing>{{3, 50}}));
}

}  // namespace
}  // namespace Tovi::Threading::Test
