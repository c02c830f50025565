// The cut effect package's path rule (a name from the cut request becomes a
// data path) and the frame shares' markers over the framework's task groups.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Application/Scene/Actor/Map/Cut/CutEffectPackage.h"
#include "Application/Scene/Actor/Map/Cut/FrameShares.h"
#include "platform/Kernel/Time.h"
#include "src/Common/FrameTask.h"
#include "src/Common/TaskManager.h"
#include "src/Common/TaskProfiler.h"
#include "src/Fw/Base/FrameTaskPriority.h"

namespace {

using Application::Scene::Actor::Map::Cut::CutEffectPackagePath;
using Application::Scene::Actor::Map::Cut::FrameShares;
using YORB::Ulka::Engine::Common::FrameTask;
using YORB::Ulka::Engine::Common::TaskManager;
using YORB::Ulka::Engine::Common::TaskProfiler;
using P = YORB::Ulka::Engine::Fw::Framework::FrameTaskPriority;

TEST(CutEffectPackagePath, OnlyCutNamesBecomePathsBesideTheCut) {
  struct Case {
    const char* name;
    const char* path;  // "" when refused
  } cases[] = {
      {"man0l020", "/client/cut/man0l020/man0l020.vfx"},
      {"A_b-9", "/client/cut/A_b-9/A_b-9.vfx"},
      {"abcdefghijklmnopqrstuvwxyz01234",
       "/client/cut/abcdefghijklmnopqrstuvwxyz01234/"
       "abcdefghijklmnopqrstuvwxyz01234.vfx"},
      {"abcdefghijklmnopqrstuvwxyz012345", ""},  // longer than a cut name
      {"", ""},
      {"..", ""},
      {"../../etc/passwd", ""},
      {"a/b", ""},
      {"a\\b", ""},
      {"a b", ""},
      {"man0l020.bin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutEffectPackagePath(c.name), c.path);
  }
  EXPECT_EQ(CutEffectPackagePath(nullptr), "");
}

// Busy work of about `microseconds` of this thread's CPU time.
void Spin(std::uint64_t microseconds) {
  const std::uint64_t until = FrameShares::ThreadCpuNs() + microseconds * 1000;
  volatile std::uint64_t sink = 0;
  while (FrameShares::ThreadCpuNs() < until) sink = sink + 1;
}

struct Work {
  std::uint64_t microseconds = 0;
  void Run() { Spin(microseconds); }
};

// Tasks at an effects, a physics, the sound and an unrelated priority, run
// as the framework runs its frame: each group gets its own task's time and
// nothing of the others'; the frame holds them all.
TEST(FrameShares, EachGroupHoldsTheTimeOfItsTasksOnly) {
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  ASSERT_EQ(TaskManager::GetInstance(), &tasks);
  struct Placed {
    std::int32_t priority;
    std::uint64_t microseconds;
  } placed[] = {{P::UPDATE_VFX_VEK_ROOT, 60000},
                {P::UPDATE_CLOTH_PHYSICS, 40000},
                {P::UPDATE_SOUND_MANAGER, 20000},
                {P::UPDATE_LAY, 80000}};
  Work work[4];
  FrameTask task[4];
  for (int i = 0; i < 4; ++i) {
    work[i].microseconds = placed[i].microseconds;
    task[i].Bind<&Work::Run>(&work[i], placed[i].priority, "WORK");
    ASSERT_TRUE(task[i].Link());
  }
  FrameShares shares;
  ASSERT_TRUE(shares.Link());
  (void)shares.Take();  // starts the frame clock
  tasks.RunRange(0, TaskManager::kDefaultPriorityCount - 1, YORB::Ulka::Engine::Common::FrameTicks());
  const FrameShares::Frame frame = shares.Take();
  // Spinning is at least as long as asked and overshoots a little (over 5 ms
  // seen on a loaded machine under the sanitizers); any other task's time
  // would add at least 20 ms, so three quarters of that tell the two apart.
  constexpr std::uint64_t kSlackNs = 15000000;
  const std::uint64_t expected[FrameShares::kGroupCount] = {60000000, 40000000, 20000000};
  for (std::size_t g = 0; g < FrameShares::kGroupCount; ++g) {
    SCOPED_TRACE(g);
    EXPECT_GE(frame.groupNs[g], expected[g]);
    EXPECT_LT(frame.groupNs[g], expected[g] + kSlackNs);
  }
  EXPECT_GE(frame.frameNs, 200000000u);
  // One thread's CPU time fits in the time that passed. The thread's CPU
  // clock is the scheduler's, which can run a little ahead of the monotonic
  // clock when the thread moves between cores (seen: 0.1 ms on a loaded
  // machine), so a millisecond in 100 is allowed.
  constexpr std::uint64_t kClockSkewNs = 2000000;
  EXPECT_GE(frame.wallNs + kClockSkewNs, frame.frameNs);
  // Nothing ran since: the next frame is empty of groups.
  const FrameShares::Frame next = shares.Take();
  for (std::uint64_t ns : next.groupNs) EXPECT_EQ(ns, 0u);
  shares.Unlink();
  EXPECT_FALSE(shares.IsLinked());
  for (FrameTask& t : task) t.Unlink();
}

// Tasks that each move the performance counter by a known time (one also
// spins on the thread's CPU clock), run with the engine's task profiler on as
// the framework runs its frames: once the profiler's buffers hold a whole
// frame, the last complete frame gives the tasks' summed counter time and
// their CPU time; a frame with more tasks than its buffer holds is not
// taken.
struct ClockStep {
  Platform::ManualClock* clock = nullptr;
  std::uint64_t milliseconds = 0;
  std::uint64_t spinMicroseconds = 0;
  void Run() {
    Spin(spinMicroseconds);
    clock->Advance(milliseconds);
  }
};

TEST(FrameShares, TheProfilersLastWholeFrameGivesTheTasksSummedTimes) {
  Platform::ManualClock clock;
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  TaskProfiler profiler;
  profiler.Configure(nullptr, nullptr, -2, -1, 0, 0);  // no GPU samples
  EXPECT_FALSE(FrameShares::LastProfiledFrame().whole) << "the profiler is off";
  constexpr std::uint64_t kSpinMicroseconds = 20000;
  ClockStep steps[5] = {
      {&clock, 2, 0}, {&clock, 3, kSpinMicroseconds}, {&clock, 5, 0}, {&clock, 7, 0}, {&clock, 11, 0}};
  FrameTask task[5];
  for (int i = 0; i < 5; ++i) task[i].Bind<&ClockStep::Run>(&steps[i], P::UPDATE_LAY + 2 * i, "STEP");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(task[i].Link());
  auto frame = [&] {
    profiler.BeginFrame();
    profiler.SetEnabled(true);
    tasks.RunRange(0, TaskManager::kDefaultPriorityCount - 1, YORB::Ulka::Engine::Common::FrameTicks());
    clock.Advance(13);  // between frames: no task's time
  };
  frame();
  EXPECT_FALSE(FrameShares::LastProfiledFrame().whole) << "no frame is complete yet";
  // Buffers grow one step each time they come round full: after 12 frames
  // every buffer holds the frame's three samples with room to spare.
  for (int i = 0; i < 12; ++i) frame();
  FrameShares::ProfiledFrame last = FrameShares::LastProfiledFrame();
  ASSERT_TRUE(last.whole);
  EXPECT_EQ(last.wallNs, 10'000'000u);
  // The spinning task's CPU time, and a little of the others' (their CPU
  // time is the spin's overshoot and the clock's steps: far below 10 ms).
  EXPECT_GE(last.cpuNs, kSpinMicroseconds * 1000);
  EXPECT_LT(last.cpuNs, kSpinMicroseconds * 1000 + 10'000'000u);
  // Two more tasks: five samples do not fit in a buffer of four, so the
  // frame lost samples and is not taken.
  for (int i = 3; i < 5; ++i) ASSERT_TRUE(task[i].Link());
  frame();
  frame();
  EXPECT_FALSE(FrameShares::LastProfiledFrame().whole);
  for (int i = 0; i < 16; ++i) frame();
  last = FrameShares::LastProfiledFrame();
  ASSERT_TRUE(last.whole);
  EXPECT_EQ(last.wallNs, 28'000'000u);
  profiler.SetEnabled(false);
  EXPECT_FALSE(FrameShares::LastProfiledFrame().whole);
  for (FrameTask& t : task) t.Unlink();
  Platform::SetClockSource(previous);
}

}  // namespace
