// The framework's cost per frame: an empty frame (no modules, no device) with
// N no-op tasks linked over the update range, against a hand-written loop that
// calls the same N functions through a plain array. N = 0 shows the frame's
// fixed cost: the framework's own tasks and managers, its markers and ranges.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Common/FrameTask.h"
#include "src/Fw/FrameTaskPriority.h"
#include "src/Fw/Framework.h"

namespace {

using YORB::Ulka::Engine::Common::FrameTask;
namespace Fw = YORB::Ulka::Engine::Fw::Framework;

struct NoOpTask {
  std::int64_t calls = 0;
  FrameTask task;
  void Run(std::int64_t* elapsed) { calls += *elapsed != -1; }
};

__attribute__((noinline)) void CallNoOp(NoOpTask* owner, std::int64_t* elapsed) {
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

// Tasks spread over the update priorities (range 1 = 0), or all at one
// priority, as the many actors of a scene update (range 1 = 1).
void FrameworkFrame(benchmark::State& state) {
  EmptyFramework framework;
  framework.Start();
  auto tasks = MakeTasks(state.range(0));
  const std::int32_t first = Fw::FrameTaskPriority::UPDATE_BEGIN + 1;
  const std::int32_t span = state.range(1) != 0 ? 1 : Fw::FrameTaskPriority::UPDATE_END - first;
  std::int32_t index = 0;
  for (auto& task : tasks) {
    task->task.Bind<&NoOpTask::Run>(task.get(), first + index++ % span, "BENCH_NO_OP");
    task->task.Link(framework.GetTaskManager());
  }
  framework.Idle();  // the first frame, without draw phase
  for (auto _ : state) framework.Idle();
  framework.Stop();
  Platform::D3D9::ClearPerfEvents();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainLoop(benchmark::State& state) {
  auto tasks = MakeTasks(state.range(0));
  std::vector<void (*)(NoOpTask*, std::int64_t*)> functions(tasks.size(), &CallNoOp);
  std::vector<NoOpTask*> owners;
  for (auto& task : tasks) owners.push_back(task.get());
  std::int64_t elapsed = 10010;
  for (auto _ : state) {
    for (std::size_t i = 0; i < functions.size(); ++i) functions[i](owners[i], &elapsed);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every series gets the same warm-up before it is measured, on both sides:
// without it the first series ran cold (caches, branch predictors and the
// core's clock still settling) and measured up to twice its steady cost.
constexpr double kWarmUpSeconds = 0.2;

BENCHMARK(FrameworkFrame)->ArgsProduct({{0, 10, 100, 1000}, {0, 1}})->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(PlainLoop)->Arg(10)->Arg(100)->Arg(1000)->MinWarmUpTime(kWarmUpSeconds);

}  // namespace

BENCHMARK_MAIN();
