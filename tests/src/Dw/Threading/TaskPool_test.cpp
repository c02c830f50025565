#include "src/Dw/Threading/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Kernel/KernelThread.h"
#include "src/Dw/Device/TaskBase.h"
#include "src/Dw/Threading/ProcessorTopology.h"
#include "src/Dw/Threading/ThreadPinning.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

struct CountingTask final : TaskBase {
  explicit CountingTask(std::uint32_t key = 0xFF000006u) : key(key) {}
  std::uint32_t GetKey() const override { return key; }
  void Run(Platform::D3D9::IDirect3DDevice9*) override { runs.fetch_add(1, std::memory_order_relaxed); }
  std::uint32_t key;
  std::atomic<int> runs{0};
};

// The owner pops while thieves steal: every task is taken exactly once,
// including the races for a deque's last element. Run under TSan too.
TEST(TaskQueueTest, OwnerAndThievesTakeEveryTaskExactlyOnce) {
  constexpr int kRounds = 200;
  constexpr int kThieves = 3;
  for (int round = 0; round < kRounds; ++round) {
    const int count = 1 + round % 37;
    TaskQueue queue;
    std::vector<std::unique_ptr<CountingTask>> tasks;
    for (int i = 0; i < count; ++i) {
      tasks.push_back(std::make_unique<CountingTask>());
      ASSERT_TRUE(queue.Push(tasks.back().get()));
    }
    std::atomic<bool> go{false};
    std::atomic<int> taken{0};
    auto take = [&](TaskBase* task) {
      task->Run(nullptr);
      taken.fetch_add(1);
    };
    std::vector<std::thread> thieves;
    for (int t = 0; t < kThieves; ++t)
      thieves.emplace_back([&] {
        while (!go.load()) std::this_thread::yield();
        while (taken.load() < count)
          if (TaskBase* task = queue.Steal()) take(task);
      });
    go.store(true);
    while (TaskBase* task = queue.Pop()) take(task);
    for (auto& thief : thieves) thief.join();
    for (const auto& task : tasks) ASSERT_EQ(task->runs.load(), 1) << "round " << round;
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.Steal(), nullptr);
  }
}

TEST(TaskQueueTest, PopTakesTheNewestStealTheOldestAndAFullQueueRefuses) {
  TaskQueue queue;
  std::vector<std::unique_ptr<CountingTask>> tasks;
  for (std::uint32_t i = 0; i < TaskQueue::kCapacity; ++i) {
    tasks.push_back(std::make_unique<CountingTask>(i));
    ASSERT_TRUE(queue.Push(tasks.back().get()));
  }
  CountingTask extra;
  EXPECT_FALSE(queue.Push(&extra));
  EXPECT_EQ(queue.Pop(), tasks.back().get());
  EXPECT_EQ(queue.Steal(), tasks.front().get());
  EXPECT_EQ(queue.Steal(), tasks[1].get());
  EXPECT_EQ(queue.Count(), TaskQueue::kCapacity - 3);
  queue.Clear();
  EXPECT_EQ(queue.Pop(), nullptr);
  EXPECT_TRUE(queue.Push(&extra));
  EXPECT_EQ(queue.Steal(), &extra);
}

TEST(TaskPoolTest, ANewKeyFirstCompletesTheTasksOfThePreviousKey) {
  TaskPool pool(nullptr, 3, {});
  CountingTask a(0xFF000006u), b(0xFF000006u), c(0xFF000005u);
  pool.Submit(&a);
  pool.Submit(&b);
  EXPECT_EQ(a.runs.load() + b.runs.load(), 0) << "submitting does not start a task";
  EXPECT_EQ(pool.PendingCount(), 2u);
  pool.Submit(&c);
  EXPECT_EQ(a.runs.load(), 1);
  EXPECT_EQ(b.runs.load(), 1);
  EXPECT_EQ(c.runs.load(), 0);
  EXPECT_EQ(pool.PendingCount(), 1u);
  pool.WaitForTasks();
  EXPECT_EQ(c.runs.load(), 1);
  EXPECT_EQ(pool.PendingCount(), 0u);
  pool.WaitForTasks();  // nothing pending: returns at once
}

TEST(TaskPoolTest, KeysWithoutTopByteGoToWorkerZeroOthersGoRoundTheWorkers) {
  TaskPool pool(nullptr, 3, {});
  CountingTask low[4] = {CountingTask(1), CountingTask(1), CountingTask(1), CountingTask(1)};
  for (auto& task : low) pool.Submit(&task);
  EXPECT_EQ(pool.QueuedCount(0), 4u);
  EXPECT_EQ(pool.QueuedCount(1) + pool.QueuedCount(2), 0u);
  pool.WaitForTasks();  // other workers may steal them; all run once
  for (auto& task : low) EXPECT_EQ(task.runs.load(), 1);

  CountingTask high[4] = {CountingTask(0x01000000u), CountingTask(0x01000000u), CountingTask(0x01000000u),
                          CountingTask(0x01000000u)};
  for (auto& task : high) pool.Submit(&task);
  EXPECT_EQ(pool.QueuedCount(0), 2u);
  EXPECT_EQ(pool.QueuedCount(1), 1u);
  EXPECT_EQ(pool.QueuedCount(2), 1u);
  pool.WaitForTasks();
  for (auto& task : high) EXPECT_EQ(task.runs.load(), 1);
}

TEST(TaskPoolTest, ManyBatchesOfManyTasksAllRunOnce) {
  TaskPool pool(nullptr, 4, {});
  std::vector<std::unique_ptr<CountingTask>> tasks;
  // 5500 tasks for worker 0's deque of 5000: a full deque runs the batch early.
  for (int i = 0; i < 6000; ++i) tasks.push_back(std::make_unique<CountingTask>(i < 5500 ? 3u : 0xFF000006u));
  for (int batch = 0; batch < 20; ++batch) {
    for (auto& task : tasks) pool.Submit(task.get());
    pool.WaitForTasks();
    for (auto& task : tasks) ASSERT_EQ(task->runs.load(), batch + 1);
  }
}

TEST(TaskPoolTest, DiscardDropsQueuedTasks) {
  TaskPool pool(nullptr, 2, {});
  CountingTask task;
  pool.Submit(&task);
  pool.Discard();
  pool.WaitForTasks();
  EXPECT_EQ(task.runs.load(), 0);
}

TEST(ThreadPinningTest, ProcessorsComeFromTheFirstCoreEntriesOfTheTopology) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> cores;
    int workers;
    int constructing, device;
    std::vector<int> workerProcessors;
  };
  const Case cases[] = {
      {"4 cores of 1", {0x1, 0x2, 0x4, 0x8}, 3, 1, 0, {1, 2, 3}},
      {"4 cores of 2, in pairs", {0x3, 0xC, 0x30, 0xC0}, 3, 2, 0, {2, -1, -1}},
      {"2 cores of 2, interleaved", {0x5, 0xA}, 1, 1, 0, {1}},
      {"1 core", {0x1}, 2, -1, 0, {-1, -1}},
      {"no core information: 4 / 2 cores assumed, all of core 0", {}, 1, -1, 0, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorTopology topology;
    topology.Fill(c.cores, 4);
    const ThreadPinning pinning = ComputeThreadPinning(topology, c.workers);
    EXPECT_EQ(pinning.constructingThread, c.constructing);
    EXPECT_EQ(pinning.deviceThread, c.device);
    EXPECT_EQ(pinning.workers, c.workerProcessors);
  }
}

TEST(ThreadPinningTest, PinningAppliesTheProcessorsOneBitMask) {
  // On a thread of its own, so that the test runner's thread keeps its mask.
  std::thread([] {
    const Platform::HANDLE self = Platform::GetCurrentThread();
    // The lowest and the highest processor this process may use.
    std::uintptr_t processMask = 0, systemMask = 0;
    ASSERT_TRUE(Platform::GetProcessAffinityMask(&processMask, &systemMask));
    ASSERT_NE(processMask, 0u);
    int lowest = 0, highest = 0;
    while (!(processMask >> lowest & 1)) ++lowest;
    for (int p = 0; p < 64; ++p)
      if (processMask >> p & 1) highest = p;
    for (int processor : {lowest, highest}) {
      SCOPED_TRACE(processor);
      PinCurrentThread(processor);
      // Setting a mask answers the one in force: the pin's.
      EXPECT_EQ(Platform::SetThreadAffinityMask(self, std::uintptr_t{1} << lowest),
                std::uintptr_t{1} << processor);
    }
    // -1 (no processor found) leaves the mask alone.
    Platform::SetThreadAffinityMask(self, std::uintptr_t{1} << lowest);
    PinCurrentThread(-1);
    EXPECT_EQ(Platform::SetThreadAffinityMask(self, std::uintptr_t{1} << lowest),
              std::uintptr_t{1} << lowest);
  }).join();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
