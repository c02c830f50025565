// Allocation and free mixes through the system-heap space and the
// fixed-region space, side by side with the C library's malloc and free on
// the same sequence of sizes. Prints the ratios of each space to malloc.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr AllocationTag kTag{16, "Bench.Memory"};
constexpr std::size_t kSlots = 1024;
constexpr std::size_t kOps = 1 << 16;

// One pre-drawn sequence per mix: a slot and the size of the block that
// replaces whatever the slot held.
struct Mix {
  std::vector<std::uint32_t> slots;
  std::vector<std::uint32_t> sizes;
};

Mix MakeMix(std::size_t smallest, std::size_t largest) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> logSize(std::log2(double(smallest)), std::log2(double(largest)));
  Mix mix;
  for (std::size_t i = 0; i < kOps; ++i) {
    mix.slots.push_back(static_cast<std::uint32_t>(random() % kSlots));
    mix.sizes.push_back(static_cast<std::uint32_t>(std::exp2(logSize(random))));
  }
  return mix;
}

const Mix& SmallMix() {
  static const Mix mix = MakeMix(16, 256);
  return mix;
}
const Mix& FullMix() {
  static const Mix mix = MakeMix(16, 64 * 1024);
  return mix;
}

struct Malloc {
  void* Allocate(std::size_t n) { return std::malloc(n); }
  void Free(void* p) { std::free(p); }
};

struct Space {
  MemorySpace* space;
  void* Allocate(std::size_t n) { return space->Allocate(n, kTag); }
  void Free(void* p) { FreeEngineBlock(p); }
};

template <typename A>
void RunMix(benchmark::State& state, A allocator, const Mix& mix) {
  std::vector<void*> slots(kSlots, nullptr);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOps; ++i) {
      void*& slot = slots[mix.slots[i]];
      if (slot != nullptr) allocator.Free(slot);
      slot = allocator.Allocate(mix.sizes[i]);
      if (slot != nullptr) static_cast<char*>(slot)[0] = 1;
    }
    benchmark::ClobberMemory();
  }
  for (void* p : slots) {
    if (p != nullptr) allocator.Free(p);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOps));
}

MemorySpace* SystemHeapSpace() {
  static MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "BenchHeap");
  return space;
}
MemorySpace* FixedRegionSpace() {
  static MemorySpace* space =
      MemorySpace::Create(SpaceKind::kComplexLink, 256u << 20, nullptr, "BenchRegion");
  return space;
}

void BM_Small_Malloc(benchmark::State& s) {
  RunMix(s, Malloc{}, SmallMix());
}
void BM_Small_SystemHeap(benchmark::State& s) {
  RunMix(s, Space{SystemHeapSpace()}, SmallMix());
}
void BM_Small_FixedRegion(benchmark::State& s) {
  RunMix(s, Space{FixedRegionSpace()}, SmallMix());
}
void BM_Full_Malloc(benchmark::State& s) {
  RunMix(s, Malloc{}, FullMix());
}
void BM_Full_SystemHeap(benchmark::State& s) {
  RunMix(s, Space{SystemHeapSpace()}, FullMix());
}
void BM_Full_FixedRegion(benchmark::State& s) {
  RunMix(s, Space{FixedRegionSpace()}, FullMix());
}

BENCHMARK(BM_Small_Malloc);
BENCHMARK(BM_Small_SystemHeap);
BENCHMARK(BM_Small_FixedRegion);
BENCHMARK(BM_Full_Malloc);
BENCHMARK(BM_Full_SystemHeap);
BENCHMARK(BM_Full_FixedRegion);

// Console output plus the time per iteration of every run, for the summary.
// Run with --benchmark_repetitions=N for steadier ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      // With repetitions the fastest run stands for the benchmark: the least
      // disturbed by other work on the machine.
      const double time = run.GetAdjustedCPUTime();
      auto [it, added] = times_.emplace(run.run_name.function_name, time);
      if (!added && time < it->second) it->second = time;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (const char* mix : {"Small", "Full"}) {
      auto find = [&](const char* kind) {
        auto it = times_.find(std::string("BM_") + mix + "_" + kind);
        return it == times_.end() ? 0.0 : it->second;
      };
      const double malloc = find("Malloc");
      if (malloc <= 0) continue;
      std::printf("%-5s mix: system heap / malloc = %.2f, fixed region / malloc = %.2f\n", mix,
                  find("SystemHeap") / malloc, find("FixedRegion") / malloc);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
