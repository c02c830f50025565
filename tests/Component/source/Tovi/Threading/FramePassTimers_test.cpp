#include "Component/source/Tovi/Threading/FramePassTimers.h"

#include <gtest/gtest.h>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "TimerTestSupport.h"

namespace Tovi::Threading::Test {
namespace {

using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

// A host whose clock stands at 50 ms and counts its readings.
class FixedClockHost final : public ToviInterface {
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
