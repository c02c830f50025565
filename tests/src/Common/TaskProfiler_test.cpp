#include "src/Common/TaskProfiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/Kernel/ThreadClock.h"
#include "platform/Kernel/Time.h"
#include "src/Common/TaskManager.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/SystemHeap.h"

namespace YORB::Ulka::Engine::Common {
namespace {

struct Worker {
  void Run() {}
};

std::uint64_t g_gpuStamp = 0;
void CountingGpuTime(std::uint64_t* stamp) {
  *stamp = ++g_gpuStamp;
}

// A task manager and profiler driven the way the framework drives them: each
// frame rotates the buffers, switches the profiler, then runs the tasks.
class TaskProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Platform::SetClockSource(&clock_);
    g_gpuStamp = 0;
    profiler_.Configure(nullptr, &CountingGpuTime, 0, 99, 0, 0);
  }
  void TearDown() override {
    profiler_.SetEnabled(false);
    Platform::SetClockSource(previous_);
  }

  void Frame(bool enabled) {
    profiler_.BeginFrame();
    profiler_.SetEnabled(enabled);
    std::int64_t elapsed = 10010;
    manager_.RunRange(0, 549, Common::FrameTicks(elapsed));
    clock_.Advance(33);
  }

  const SampleBuffer& CpuBuffer(int i) const { return *profiler_.GetCpuRing(0)->buffers[i]; }
  const SampleBuffer& GpuBuffer(int i) const { return *profiler_.GetGpuRing(0)->buffers[i]; }

  Platform::ManualClock clock_;
  TaskManager manager_{550, nullptr, nullptr};
  TaskProfiler profiler_;

 private:
  Platform::ClockSource* previous_ = nullptr;
};

TEST_F(TaskProfilerTest, FullBuffersDoubleWhenTheyComeRound) {
  Worker worker;
  FrameTask t1, t2, t3;
  t1.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  t2.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  t3.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  for (FrameTask* t : {&t1, &t2, &t3}) t->Link();

  Frame(true);  // switched on: buffer 0, capacity 1, two samples dropped
  EXPECT_EQ(profiler_.GetCpuRing(0)->current, 0);
  EXPECT_EQ(CpuBuffer(0).capacity, 1u);
  EXPECT_EQ(CpuBuffer(0).count, 1u);
  EXPECT_STREQ(CpuBuffer(0).samples[0].name, "UPDATE_CUT_SCHEDULER");
  EXPECT_EQ(CpuBuffer(0).samples[0].threadIndex, 0);

  for (int i = 0; i < 4; ++i) Frame(true);  // back on buffer 0
  EXPECT_EQ(profiler_.GetCpuRing(0)->current, 0);
  EXPECT_EQ(CpuBuffer(0).capacity, 2u);
  EXPECT_EQ(CpuBuffer(0).count, 2u);
  EXPECT_EQ(CpuBuffer(1).capacity, 1u);  // grows when it comes round next frame

  for (int i = 0; i < 4; ++i) Frame(true);
  EXPECT_EQ(CpuBuffer(0).capacity, 4u);
  EXPECT_EQ(CpuBuffer(0).count, 3u);
  for (int i = 0; i < 4; ++i) Frame(true);
  EXPECT_EQ(CpuBuffer(0).capacity, 4u);  // three fit now: no more growth
  // Stamped when it became current in frame 13; the manual counter starts at 1 s.
  EXPECT_EQ(CpuBuffer(0).startTime, 1'000'000u + 12 * 33'000u);
}

// A task's CPU sample holds the CPU time its thread used while it ran: all
// of a task that computes, little of one that waits.
struct Spinner {
  void Run() {
    const std::uint64_t until = Platform::GetThreadCpuNanoseconds() + kSpinNs;
    volatile std::uint64_t sink = 0;
    while (Platform::GetThreadCpuNanoseconds() < until) sink = sink + 1;
  }
  static constexpr std::uint64_t kSpinNs = 20'000'000;
};
struct Sleeper {
  void Run() { std::this_thread::sleep_for(std::chrono::milliseconds(kSleepMs)); }
  static constexpr int kSleepMs = 40;
};

TEST_F(TaskProfilerTest, CpuSamplesHoldTheThreadsCpuTimeWithoutWaits) {
  Spinner spinner;
  Sleeper sleeper;
  FrameTask spin, sleep;
  spin.Bind<&Spinner::Run>(&spinner, 130, "SPIN");
  sleep.Bind<&Sleeper::Run>(&sleeper, 132, "SLEEP");
  spin.Link();
  sleep.Link();
  for (int i = 0; i < 5; ++i) Frame(true);  // let the buffers grow to hold both
  const SampleBuffer& cpu = CpuBuffer(profiler_.GetCpuRing(0)->current);
  ASSERT_EQ(cpu.count, 2u);
  EXPECT_STREQ(cpu.samples[0].name, "SPIN");
  EXPECT_GE(cpu.samples[0].cpuNs, Spinner::kSpinNs);
  EXPECT_STREQ(cpu.samples[1].name, "SLEEP");
  EXPECT_LT(cpu.samples[1].cpuNs, Sleeper::kSleepMs * 1'000'000u / 4) << "the wait counted as CPU time";
}

// The cost of a clock read is measured when the profiler is switched on and
// taken out of each task's CPU span: a task that does nothing keeps little
// or nothing of the reads around it, and no span wraps below zero.
TEST_F(TaskProfilerTest, TheClockReadsShareIsTakenOutOfTheCpuSamples) {
  EXPECT_EQ(profiler_.TaskCpuNs(5), 5u) << "nothing taken while off";
  Worker worker;
  FrameTask idle;
  idle.Bind<&Worker::Run>(&worker, 130, "IDLE");
  idle.Link();
  for (int i = 0; i < 5; ++i) Frame(true);
  const std::uint64_t read = profiler_.ClockReadNs();
  EXPECT_GT(read, 0u);
  EXPECT_LT(read, 1'000'000u);
  EXPECT_EQ(profiler_.TaskCpuNs(read), 0u);
  EXPECT_EQ(profiler_.TaskCpuNs(read / 2), 0u);
  EXPECT_EQ(profiler_.TaskCpuNs(read + 7), 7u);
  const SampleBuffer& cpu = CpuBuffer(profiler_.GetCpuRing(0)->current);
  ASSERT_EQ(cpu.count, 1u);
  EXPECT_LT(cpu.samples[0].cpuNs, 1'000'000u);
  profiler_.SetEnabled(false);
  EXPECT_EQ(profiler_.ClockReadNs(), 0u);
}

TEST_F(TaskProfilerTest, OnlyTheConfiguredPrioritiesGetGpuSamples) {
  Worker worker;
  FrameTask draw, update;
  draw.Bind<&Worker::Run>(&worker, 32, "DRAW_MODEL");
  update.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  draw.Link();
  update.Link();
  profiler_.SetEnabled(true);
  for (int i = 0; i < 5; ++i) Frame(true);  // let buffer 1 grow to hold both

  const SampleBuffer& cpu = CpuBuffer(profiler_.GetCpuRing(0)->current);
  const SampleBuffer& gpu = GpuBuffer(profiler_.GetGpuRing(0)->current);
  ASSERT_EQ(cpu.count, 2u);
  EXPECT_STREQ(cpu.samples[0].name, "DRAW_MODEL");
  EXPECT_STREQ(cpu.samples[1].name, "UPDATE_CUT_SCHEDULER");
  ASSERT_EQ(gpu.count, 1u);
  EXPECT_STREQ(gpu.samples[0].name, "DRAW_MODEL");
  EXPECT_LT(gpu.samples[0].start, gpu.samples[0].end);
  EXPECT_NE(gpu.samples[0].start, 0u);
}

TEST_F(TaskProfilerTest, PhaseModeRecordsPhasesNotTasks) {
  Worker worker;
  FrameTask task;
  task.Bind<&Worker::Run>(&worker, 32, "DRAW_MODEL");
  task.Link();
  profiler_.SetEnabled(true);
  profiler_.SetPhaseMode(true);
  EXPECT_FALSE(profiler_.IsTaskProfiling());
  {
    PhaseCpuScope cpu;
    PhaseGpuScope gpu;
    manager_.RunRange(0, 99, Common::FrameTicks());
    clock_.Advance(2);
  }
  EXPECT_EQ(manager_.GetCurrentInvoker(), &TaskManager::InvokePlain);
  ASSERT_EQ(CpuBuffer(0).count, 1u);
  EXPECT_STREQ(CpuBuffer(0).samples[0].name, "CPU");
  EXPECT_EQ(CpuBuffer(0).samples[0].end - CpuBuffer(0).samples[0].start, 2000u);
  ASSERT_EQ(GpuBuffer(0).count, 1u);
  EXPECT_STREQ(GpuBuffer(0).samples[0].name, "GPU");
}

TEST_F(TaskProfilerTest, SwitchingOffDropsEverySample) {
  Worker worker;
  FrameTask task;
  task.Bind<&Worker::Run>(&worker, 200, "UPDATE_SCENE");
  task.Link();
  Frame(true);
  EXPECT_EQ(CpuBuffer(0).count, 1u);
  Frame(false);
  EXPECT_EQ(profiler_.GetCpuRing(0), nullptr);
  EXPECT_EQ(profiler_.AddCpuSample(TaskSample{}), nullptr);
  EXPECT_EQ(manager_.GetCurrentInvoker(), &TaskManager::InvokePlain);
  Frame(true);
  EXPECT_EQ(profiler_.GetCpuRing(0)->current, 0);
  EXPECT_EQ(CpuBuffer(0).count, 1u);
  EXPECT_EQ(CpuBuffer(1).count, 0u);
  EXPECT_EQ(CpuBuffer(0).capacity, 1u);
}

// Raw allocations that succeed a given number of times and then fail
// (a negative allowance never fails).
int g_allowance = -1;
void* RationedAllocate(std::size_t bytes, std::size_t alignment) {
  if (g_allowance == 0) return nullptr;
  if (g_allowance > 0) --g_allowance;
  return Memory::SystemHeap::DefaultRawAllocate(bytes, alignment);
}

// A profiler whose memory comes from a space of its own whose allocations
// can be made to fail.
class TaskProfilerMemoryTest : public TaskProfilerTest {
 protected:
  void SetUp() override {
    TaskProfilerTest::SetUp();
    g_allowance = -1;
    space_ = Memory::MemorySpace::Create(Memory::SpaceKind::kSystemHeap, 0, nullptr, "ProfilerTest");
    ASSERT_NE(space_, nullptr);
    space_->SetSystemAllocator(&RationedAllocate, nullptr);
    profiler_.Configure(space_, &CountingGpuTime, 0, 99, 0, 0);
  }
  void TearDown() override {
    g_allowance = -1;
    TaskProfilerTest::TearDown();
    EXPECT_FALSE(space_->HasLiveBlocks());
    Memory::MemorySpace::Destroy(space_);
  }

  Memory::MemorySpace* space_ = nullptr;
};

TEST_F(TaskProfilerMemoryTest, RingsThatCannotBeBuiltLeaveItOffAndLeakNothing) {
  // Each ring takes nine blocks (the ring array, four buffers, four sample
  // arrays): every failure point of both rings in turn.
  for (int allowed = 0; allowed < 18; ++allowed) {
    g_allowance = allowed;
    profiler_.SetEnabled(true);
    EXPECT_FALSE(profiler_.IsEnabled()) << allowed;
    EXPECT_EQ(profiler_.GetCpuRing(0), nullptr) << allowed;
    EXPECT_EQ(profiler_.AddCpuSample(TaskSample{}), nullptr) << allowed;
    EXPECT_FALSE(space_->HasLiveBlocks()) << "after " << allowed << " allocations";
  }
  g_allowance = -1;
  profiler_.SetEnabled(true);  // with memory it comes on
  EXPECT_TRUE(profiler_.IsEnabled());
}

TEST_F(TaskProfilerMemoryTest, ABufferThatCannotGrowKeepsItsSamples) {
  Worker worker;
  FrameTask t1, t2;
  t1.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  t2.Bind<&Worker::Run>(&worker, 130, "UPDATE_CUT_SCHEDULER");
  t1.Link();
  t2.Link();
  Frame(true);  // buffer 0 fills up (capacity 1)
  ASSERT_TRUE(profiler_.IsEnabled());
  ASSERT_EQ(CpuBuffer(0).count, 1u);

  g_allowance = 0;
  for (int i = 0; i < 4; ++i) Frame(true);  // back on buffer 0: it cannot grow
  EXPECT_EQ(profiler_.GetCpuRing(0)->current, 0);
  EXPECT_EQ(CpuBuffer(0).capacity, 1u);
  ASSERT_NE(CpuBuffer(0).samples, nullptr);
  EXPECT_EQ(CpuBuffer(0).count, 1u);  // this frame's sample went into the old array
  EXPECT_STREQ(CpuBuffer(0).samples[0].name, "UPDATE_CUT_SCHEDULER");

  g_allowance = -1;
  for (int i = 0; i < 4; ++i) Frame(true);  // next time round it grows
  EXPECT_EQ(CpuBuffer(0).capacity, 2u);
  EXPECT_EQ(CpuBuffer(0).count, 2u);
}

TEST(TaskProfiler, ResetRestoresTheDefaults) {
  TaskProfiler profiler;
  EXPECT_EQ(TaskProfiler::GetInstance(), &profiler);
  profiler.Configure(nullptr, &CountingGpuTime, 0, 99, 3, 4);
  profiler.Reset();
  std::uint64_t stamp = 7;
  profiler.FillGpuTime(&stamp);  // the do-nothing callback
  EXPECT_EQ(stamp, 7u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common
