// The boot manager's command queue and a preview lineup change, side by side
// with their peers in one run:
//   - 100,000 commands with 0-, 16- and 128-byte payloads pushed and run
//     through the manager's update, one per update, against a
//     std::deque<std::vector<std::byte>> filled and drained in a plain loop
//     (goal: within 1.5x), and the 0-byte run's pushes and updates apart;
//   - one lineup change (a member selected, the others faded out, the
//     lineup released and built again from the reuse list) against the
//     tick budget of 0.1 ms (goal: under it).
// The container has no scene sender: the preview characters are ready at
// once and their events cost nothing, so the manager's own work is measured.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace B = Application::Main::Bootup;
namespace E = Application::Main::Element;

constexpr std::int32_t kCommands = 100000;

struct Stage {
  Stage() : container(nullptr, config, nullptr) {
    B::BootupServices services;
    services.tickCount = [] { return std::uint64_t{1000}; };
    services.templateSeed = 1;
    services.log = [](const char*) {};
    manager = std::make_unique<B::BootupManager>(container, 0, std::move(services));
    manager->ClearCommands();
  }
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container;
  std::unique_ptr<B::BootupManager> manager;
};

B::CommandPayload PayloadOf(std::int64_t size) {
  if (size == 16) return B::ScreenRequest{};
  if (size == 128) return B::Boxed<B::CharacterRequest>(B::CharacterRequest{});
  return {};
}

void BootCommandQueue(benchmark::State& state) {
  Stage stage;
  const B::CommandPayload payload = PayloadOf(state.range(0));
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCommands; ++i)
      stage.manager->PushCommandWithData(B::Command::kNothing, payload);
    for (std::int32_t i = 0; i < kCommands; ++i) stage.manager->Update();
    benchmark::DoNotOptimize(stage.manager->GetQueue().size());
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BootCommandQueue)->Arg(0)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

// The two halves of the 0-byte run apart: where its time goes (the other
// half's work is outside the timing).
void BootCommandPushes(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCommands; ++i) stage.manager->PushCommand(B::Command::kNothing);
    state.PauseTiming();
    stage.manager->ClearCommands();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BootCommandPushes)->Unit(benchmark::kMillisecond);

void BootCommandUpdates(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t i = 0; i < kCommands; ++i) stage.manager->PushCommand(B::Command::kNothing);
    state.ResumeTiming();
    for (std::int32_t i = 0; i < kCommands; ++i) stage.manager->Update();
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BootCommandUpdates)->Unit(benchmark::kMillisecond);

void DequeOfByteVectors(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::deque<std::pair<std::int32_t, std::vector<std::byte>>> queue;
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCommands; ++i) queue.emplace_back(29, std::vector<std::byte>(size));
    while (!queue.empty()) {
      std::pair<std::int32_t, std::vector<std::byte>> current = std::move(queue.front());
      queue.pop_front();
      sum += current.first + static_cast<std::int64_t>(current.second.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(DequeOfByteVectors)->Arg(0)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

void LineupChange(benchmark::State& state) {
  Stage stage;
  B::BootupManager& m = *stage.manager;
  m.PushCommandWithData(B::Command::kBuildLineup, B::NumberPair{1, 0});
  for (int i = 0; i < 4; ++i) m.Update();
  std::int32_t member = 0;
  for (auto _ : state) {
    member = (member + 1) % 5;
    m.SelectLineupMember(member, 1);
    m.FadeLineup(1, member, true);
    m.ReleaseLineup(1);
    m.PushCommandWithData(B::Command::kBuildLineup, B::NumberPair{1, 0});
    m.Update();
    m.Update();
    benchmark::DoNotOptimize(m.GetLineup(1).data());
  }
}
BENCHMARK(LineupChange)->Unit(benchmark::kMicrosecond);

// The tick budget a lineup change has to stay under.
void LineupBudget(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(0.0001);
}
BENCHMARK(LineupBudget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Boot manager (goals: commands 1.5, lineup change under 1.0 of the budget)");
  for (const char* size : {"0", "16", "128"})
    summary.PrintRatio(std::string("100,000 commands of ") + size + " bytes / deque of byte vectors",
                       std::string("BootCommandQueue/") + size, std::string("DequeOfByteVectors/") + size);
  summary.PrintRatio("lineup change / 0.1 ms tick budget", "LineupChange", "LineupBudget");
  benchmark::Shutdown();
  return 0;
}
