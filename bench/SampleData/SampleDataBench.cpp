// Making the bundled sample data set: the full profile written, read back by
// the self-check and listed in the manifest, as the build's sample_data step
// does. Counters: the set's size in bytes and its file count. Goal (once all
// scenes are in): under 40 seconds on 2 cores and under 50 MB.
//
// Measured (2026-12-14 and 2026-12-15 with the maps, pinned cores of a loaded 8-core machine, plain
// optimised build): see tools/SampleData/NOTES.md, "Cost".

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/SampleData/SampleDataSet.h"
#include "tools/SampleData/SampleProfile.h"

namespace {

namespace fs = std::filesystem;

struct SetSize {
  std::uintmax_t bytes = 0;
  std::int64_t files = 0;
};

SetSize MeasureSet(const fs::path& root) {
  SetSize size;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    size.bytes += entry.file_size();
    ++size.files;
  }
  return size;
}

void BM_MakeFullSampleData(benchmark::State& state) {
  const fs::path root =
      fs::temp_directory_path() / ("corvane_bench_sample_data_" + std::to_string(::getpid()));
  SetSize size;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
    SampleData::WriteOptions options;
    options.profile = SampleData::FullProfile();
    options.root = root.string();
    std::vector<std::string> problems;
    if (!SampleData::WriteDataSet(options, &problems)) {
      state.SkipWithError(problems.empty() ? "the data set was not written" : problems.front().c_str());
      break;
    }
    state.PauseTiming();
    size = MeasureSet(root);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(size.bytes);
  state.counters["files"] = static_cast<double>(size.files);
  fs::remove_all(root);
}
BENCHMARK(BM_MakeFullSampleData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
