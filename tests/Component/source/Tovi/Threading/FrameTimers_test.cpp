#include "Component/source/Tovi/Threading/FrameTimers.h"

#include <gtest/gtest.h>

#include <vector>

#include "Component/source/Tovi/ToviInterface.h"
#include "TimerTestSupport.h"

namespace Tovi::Threading::Test {
namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

// A host whose clock the test sets; it records every reading and what the
// timers had done by then.
class ClockHost final : public ToviInterface {
 public:
  DrawingContext* CreateDrawingContext(InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(DrawingContext*) override {}
  void AttachDrawingContext(DrawingContext*, DrawingContext*) override {}
  FontHandle CreateFont(std::int32_t, float) override { return 0; }
  void ReleaseFont(FontHandle) override {}
  bool RunModalStep() override { return false; }
  ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                     DependencyObject&) override {
    return {};
  }
  void CancelReference(DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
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
