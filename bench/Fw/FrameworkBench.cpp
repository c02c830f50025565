// The framework's cost per frame: an empty frame (no modules, no device) with
// N no-op tasks linked over the update range, against a hand-written loop that
// calls the same N functions through a plain array. N = 0 shows the frame's
// fixed cost: the framework's own tasks and managers, its markers and ranges.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Frame/Framework.h"

namespace {

using YORB::Ulka::Engine::Common::FrameTask;
namespace Fw = YORB::Ulka::Engine::Fw::Framework;

struct NoOpTask {
  std::int64_t calls = 0;
  FrameTask task;
  void Run(YORB::Ulka::Engine::Common::FrameTicks elapsed) { calls += elapsed.GetTicks() != -1; }
};

__attribute__((noinline)) void CallNoOp(NoOpTask* owner, YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  owner->Run(elapsed);
}

class EmptyFramework : public Fw::Framework {
 public:
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override { return nullptr; }
  void CreateWorld() override {}
  void DestroyWorld() override {}
};

std::vector<std::unique_ptr<NoOpTask>> MakeTasks(std::int64_t count) {
  std::vector<std::unique_ptr<NoOpTask>> tasks;
  for (std::int64_t i = 0; i < count; ++i) tasks.push_back(std::make_unique<NoOpTask>());
  return tasks;
}

// A started framework with `count` no-op tasks linked, spread over the
// update priorities or all at one priority (as the many actors of a scene
// update), its first frame (without draw phase) run. On the heap, as the
// program keeps it: on the benchmark's stack its fields' placement against
// the task manager's changed with every process's stack address, and the
// frame's time with it (two clusters, a third apart).
struct LinkedFramework {
  LinkedFramework(std::int64_t count, bool onePriority) : tasks(MakeTasks(count)) {
    framework->Start();
    const std::int32_t first = Fw::FrameTaskPriority::UPDATE_BEGIN + 1;
    const std::int32_t span = onePriority ? 1 : Fw::FrameTaskPriority::UPDATE_END - first;
    std::int32_t index = 0;
    for (auto& task : tasks) {
      task->task.Bind<&NoOpTask::Run>(task.get(), first + index++ % span, "BENCH_NO_OP");
      task->task.Link(framework->GetTaskManager());
    }
    framework->Idle();
  }
  ~LinkedFramework() {
    framework->Stop();
    Platform::D3D9::ClearPerfEvents();
  }
  std::unique_ptr<EmptyFramework> framework = std::make_unique<EmptyFramework>();
  std::vector<std::unique_ptr<NoOpTask>> tasks;
};

// The reference: the same calls through a plain array of functions.
struct PlainCalls {
  explicit PlainCalls(std::int64_t count) : tasks(MakeTasks(count)), functions(tasks.size(), &CallNoOp) {
    for (auto& task : tasks) owners.push_back(task.get());
  }
  void Run() {
    for (std::size_t i = 0; i < functions.size(); ++i) functions[i](owners[i], elapsed);
    benchmark::ClobberMemory();
  }
  std::vector<std::unique_ptr<NoOpTask>> tasks;
  std::vector<void (*)(NoOpTask*, YORB::Ulka::Engine::Common::FrameTicks)> functions;
  std::vector<NoOpTask*> owners;
  YORB::Ulka::Engine::Common::FrameTicks elapsed{10010};
};

// Tasks spread over the update priorities (range 1 = 0) or at one (1).
void FrameworkFrame(benchmark::State& state) {
  LinkedFramework linked(state.range(0), state.range(1) != 0);
  for (auto _ : state) linked.framework->Idle();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainLoop(benchmark::State& state) {
  PlainCalls plain(state.range(0));
  for (auto _ : state) plain.Run();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both sides in one run, batch after batch: the machine's pace drifts (a
// virtual machine's by up to half from one run to the next), and timing
// the two in alternating batches lets the drift fall on both alike. The
// counters give each side's time per frame and their ratio.
void FrameworkAgainstPlainLoop(benchmark::State& state) {
  constexpr int kBatch = 64;
  LinkedFramework linked(state.range(0), false);
  PlainCalls plain(state.range(0));
  using Clock = std::chrono::steady_clock;
  Clock::duration frameworkTime{};
  Clock::duration plainTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kBatch; ++frame) linked.framework->Idle();
    const Clock::time_point middle = Clock::now();
    for (int frame = 0; frame < kBatch; ++frame) plain.Run();
    const Clock::time_point end = Clock::now();
    frameworkTime += middle - start;
    plainTime += end - middle;
  }
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  const double frameworkNs = std::chrono::duration<double, std::nano>(frameworkTime).count();
  const double plainNs = std::chrono::duration<double, std::nano>(plainTime).count();
  state.counters["framework_ns"] = frameworkNs / frames;
  state.counters["plain_ns"] = plainNs / frames;
  state.counters["ratio"] = plainNs > 0 ? frameworkNs / plainNs : 0;
}

// Every series gets the same warm-up before it is measured, on both sides:
// without it the first series ran cold (caches, branch predictors and the
// core's clock still settling) and measured up to twice its steady cost.
constexpr double kWarmUpSeconds = 0.2;

BENCHMARK(FrameworkFrame)->ArgsProduct({{0, 10, 100, 1000}, {0, 1}})->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(PlainLoop)->Arg(10)->Arg(100)->Arg(1000)->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(FrameworkAgainstPlainLoop)->Arg(10)->Arg(100)->Arg(1000)->MinWarmUpTime(kWarmUpSeconds);

}  // namespace

BENCHMARK_MAIN();
