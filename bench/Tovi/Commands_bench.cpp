// Command look-up by name over the real command table (every built-in name,
// and as many names that miss), side by side with its plainest peer: a
// mutex-guarded std::unordered_map from the same names to pointers, looked
// up with the same std::string inputs. A second run of the table's look-up
// takes the names as the toolkit's strings, as markup hands them over (the
// larger string objects cost cache, not instructions). Ends with the ratios;
// run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/StartupList.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

// Every built-in name, then for each a near miss of the same length (last
// byte changed), so hits and misses weigh the same.
std::vector<std::string> LookedUpNames() {
  std::vector<std::string> names;
  for (const auto& row : Tovi::Input::GetCommandRows()) {
    names.emplace_back(row.name);
  }
  const std::size_t hits = names.size();
  for (std::size_t i = 0; i < hits; ++i) {
    std::string miss = names[i];
    miss.back() = miss.back() == '#' ? '$' : '#';
    names.push_back(std::move(miss));
  }
  return names;
}

void BM_Tovi_FindCommand(benchmark::State& state) {
  Tovi::StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  const std::vector<std::string> names = LookedUpNames();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      found += RoutedCommand::Find(std::string_view(name)) != nullptr ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_Tovi_FindCommandUtf8(benchmark::State& state) {
  Tovi::StartupList list;
  Tovi::Input::RegisterApplicationCommands(list);
  Tovi::Input::RegisterRoutedCommands(list);
  std::vector<Utf8String> names;
  for (const std::string& name : LookedUpNames()) {
    names.emplace_back(name);
  }
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Utf8String& name : names) {
      found += RoutedCommand::Find(name) != nullptr ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_Peer_FindCommand(benchmark::State& state) {
  std::mutex mutex;
  std::unordered_map<std::string, const void*> table;
  for (const auto& row : Tovi::Input::GetCommandRows()) {
    table.emplace(row.name, row.name);
  }
  const std::vector<std::string> names = LookedUpNames();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::lock_guard lock(mutex);
      found += table.find(name) != table.end() ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

BENCHMARK(BM_Tovi_FindCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tovi_FindCommandUtf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_FindCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Routed commands");
  summary.PrintRatio("111 hits and 111 misses by name / mutex + unordered_map", "BM_Tovi_FindCommand",
                     "BM_Peer_FindCommand");
  summary.PrintRatio("the same, names as toolkit strings / mutex + unordered_map", "BM_Tovi_FindCommandUtf8",
                     "BM_Peer_FindCommand");
  benchmark::Shutdown();
  return 0;
}
