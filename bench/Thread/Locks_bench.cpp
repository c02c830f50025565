// The base library's locks against the standard ones, under 1, 2 and 8
// threads: a short critical section, as the program's locks guard. Ends with a
// summary of ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "bench/Misc/RatioSummary.h"

#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/ReadWriteLock.h"

namespace {

// Work done while the lock is held.
inline void Touch(volatile long& value) {
  value = value + 1;
}

volatile long g_counter = 0;

// Mutual exclusion --------------------------------------------------------

Yorb::Thread::Mutex g_yorbMutex(5);
std::mutex g_stdMutex;

void BM_YorbMutex(benchmark::State& state) {
  for (auto _ : state) {
    Yorb::Thread::MutexLock lock(g_yorbMutex);
    Touch(g_counter);
  }
}
BENCHMARK(BM_YorbMutex)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

void BM_StdMutex(benchmark::State& state) {
  for (auto _ : state) {
    std::lock_guard<std::mutex> lock(g_stdMutex);
    Touch(g_counter);
  }
}
BENCHMARK(BM_StdMutex)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

// Read-write locks: readers only, and one write in every sixteen ---------

Yorb::Thread::ReadWriteLock g_yorbRw;
std::shared_mutex g_stdRw;

void BM_YorbReadWriteLock_Read(benchmark::State& state) {
  for (auto _ : state) {
    Yorb::Thread::ReadLock lock(g_yorbRw);
    benchmark::DoNotOptimize(g_counter);
  }
}
BENCHMARK(BM_YorbReadWriteLock_Read)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

void BM_StdSharedMutex_Read(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_lock<std::shared_mutex> lock(g_stdRw);
    benchmark::DoNotOptimize(g_counter);
  }
}
BENCHMARK(BM_StdSharedMutex_Read)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

void BM_YorbReadWriteLock_Mixed(benchmark::State& state) {
  unsigned i = 0;
  for (auto _ : state) {
    if ((++i & 15) == 0) {
      Yorb::Thread::WriteLock lock(g_yorbRw);
      Touch(g_counter);
    } else {
      Yorb::Thread::ReadLock lock(g_yorbRw);
      benchmark::DoNotOptimize(g_counter);
    }
  }
}
BENCHMARK(BM_YorbReadWriteLock_Mixed)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

void BM_StdSharedMutex_Mixed(benchmark::State& state) {
  unsigned i = 0;
  for (auto _ : state) {
    if ((++i & 15) == 0) {
      std::unique_lock<std::shared_mutex> lock(g_stdRw);
      Touch(g_counter);
    } else {
      std::shared_lock<std::shared_mutex> lock(g_stdRw);
      benchmark::DoNotOptimize(g_counter);
    }
  }
}
BENCHMARK(BM_StdSharedMutex_Mixed)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("Base library locks against the standard ones");
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_YorbMutex", "BM_StdMutex"},
      {"BM_YorbReadWriteLock_Read", "BM_StdSharedMutex_Read"},
      {"BM_YorbReadWriteLock_Mixed", "BM_StdSharedMutex_Mixed"},
  };
  for (const auto& [own, peer] : pairs) {
    for (const char* threads : {"1", "2", "8"}) {
      const std::string suffix = std::string("/threads:") + threads;
      summary.PrintRatio(std::string(own) + " / " + peer + " @" + threads, own + suffix, peer + suffix);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  PrintSummary(summary);
  benchmark::Shutdown();
  return 0;
}
