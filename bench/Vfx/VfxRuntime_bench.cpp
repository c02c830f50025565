// The effects runtime against its standard peers, side by side: sorted-map
// lookups against std::lower_bound over a sorted vector of the same keys, the
// shared generator against std::mt19937 (one thread; four threads against
// four private generators), an UnlockCondition barrier round against
// std::barrier, and the allocation entry against malloc/free. Ends with a
// summary of ratios; run with --benchmark_repetitions=N (medians are used).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/Misc/RatioSummary.h"

#include "src/Vfx/Common/Map/ResourceIdMap.h"
#include "src/Vfx/Common/Map/UsIntMap.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Common/Thread/UnlockCondition.h"

namespace {

namespace VC = YORB::Ulka::Engine::Vfx::Common;
namespace VMap = YORB::Ulka::Engine::Vfx::Common::Map;
namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;
namespace VR = YORB::Ulka::Engine::Vfx::Common::Random;
namespace VT = YORB::Ulka::Engine::Vfx::Common::Thread;

constexpr int kQueries = 4096;

// Distinct random keys, sorted, and a query list drawn from them.
std::vector<std::uint32_t> SortedKeys(std::size_t count) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> keys;
  while (keys.size() < count) {
    keys.push_back(random());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }
  return keys;
}
std::vector<std::uint32_t> Queries(const std::vector<std::uint32_t>& keys) {
  std::mt19937 random(11);
  std::vector<std::uint32_t> queries(kQueries);
  for (std::uint32_t& q : queries) q = keys[random() % keys.size()];
  return queries;
}

// Sorted maps -------------------------------------------------------------

void BM_UsIntMap_Find(benchmark::State& state) {
  const auto keys = SortedKeys(static_cast<std::size_t>(state.range(0)));
  const auto queries = Queries(keys);
  VMap::UsIntMap map(static_cast<std::uint32_t>(keys.size()), false);
  for (std::uint32_t k : keys) map.Insert(k, k);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(queries[i++ & (kQueries - 1)]));
  }
}
BENCHMARK(BM_UsIntMap_Find)->Arg(16)->Arg(256)->Arg(4096);

void BM_VectorLowerBound_Find(benchmark::State& state) {
  const auto keys = SortedKeys(static_cast<std::size_t>(state.range(0)));
  const auto queries = Queries(keys);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::uint32_t q = queries[i++ & (kQueries - 1)];
    const auto it = std::lower_bound(keys.begin(), keys.end(), q);
    benchmark::DoNotOptimize(it != keys.end() && *it == q ? &*it : nullptr);
  }
}
BENCHMARK(BM_VectorLowerBound_Find)->Arg(16)->Arg(256)->Arg(4096);

struct ResourceKey {
  VC::ResourceId id;
  std::uint32_t tag;
};
bool ResourceKeyLess(const ResourceKey& a, const ResourceKey& b) {
  const int order = VC::CompareResourceIds(a.id, b.id);
  return order != 0 ? order < 0 : __builtin_bswap32(a.tag) < __builtin_bswap32(b.tag);
}
std::vector<ResourceKey> ResourceKeys(std::size_t count) {
  const auto numbers = SortedKeys(count);
  std::vector<ResourceKey> keys;
  for (std::uint32_t n : numbers) {
    char text[17];
    std::snprintf(text, sizeof(text), "eff_%08x_%03u", n, n % 1000);
    keys.push_back(ResourceKey{VC::ResourceId::FromText(text), n % 3 == 0 ? 0x66666576u : 0x6661656Cu});
  }
  std::sort(keys.begin(), keys.end(), ResourceKeyLess);
  return keys;
}

void BM_ResourceMap_Find(benchmark::State& state) {
  const auto keys = ResourceKeys(static_cast<std::size_t>(state.range(0)));
  VMap::ResourceMap map(static_cast<std::uint32_t>(keys.size()), false);
  for (const ResourceKey& k : keys) {
    const VMap::MapValue value = k.tag;
    map.Insert(&k.tag, &k.id, &value);
  }
  std::mt19937 random(3);
  std::vector<std::size_t> queries(kQueries);
  for (std::size_t& q : queries) q = random() % keys.size();
  std::size_t i = 0;
  for (auto _ : state) {
    const ResourceKey& k = keys[queries[i++ & (kQueries - 1)]];
    benchmark::DoNotOptimize(map.Find(&k.tag, &k.id));
  }
}
BENCHMARK(BM_ResourceMap_Find)->Arg(16)->Arg(256)->Arg(4096);

void BM_ResourceVectorLowerBound_Find(benchmark::State& state) {
  const auto keys = ResourceKeys(static_cast<std::size_t>(state.range(0)));
  std::mt19937 random(3);
  std::vector<std::size_t> queries(kQueries);
  for (std::size_t& q : queries) q = random() % keys.size();
  std::size_t i = 0;
  for (auto _ : state) {
    const ResourceKey& k = keys[queries[i++ & (kQueries - 1)]];
    const auto it = std::lower_bound(keys.begin(), keys.end(), k, ResourceKeyLess);
    benchmark::DoNotOptimize(it != keys.end() && !ResourceKeyLess(k, *it) ? &*it : nullptr);
  }
}
BENCHMARK(BM_ResourceVectorLowerBound_Find)->Arg(16)->Arg(256)->Arg(4096);

// Random numbers ----------------------------------------------------------

VR::MersenneTwister g_shared(5489u);

void BM_SharedGenerator_Draw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_shared.GetUInt32());
}
BENCHMARK(BM_SharedGenerator_Draw)->Threads(1)->Threads(4)->UseRealTime();

void BM_PrivateMt19937_Draw(benchmark::State& state) {
  std::mt19937 generator(5489u + static_cast<unsigned>(state.thread_index()));
  for (auto _ : state) benchmark::DoNotOptimize(generator());
}
BENCHMARK(BM_PrivateMt19937_Draw)->Threads(1)->Threads(4)->UseRealTime();

// Barrier rounds with four threads ------------------------------------------

// Thread 0 unlocks, the other three are the participants.
VT::UnlockCondition* g_condition = nullptr;

void BM_UnlockCondition_Round(benchmark::State& state) {
  if (state.thread_index() == 0) {
    static VT::UnlockCondition condition(state.threads() - 1);
    g_condition = &condition;
  }
  // Google Benchmark starts every thread's loop together, so the condition
  // exists once the loop runs.
  for (auto _ : state) {
    if (state.thread_index() == 0)
      g_condition->UnlockAll();
    else
      g_condition->Wait();
  }
}
BENCHMARK(BM_UnlockCondition_Round)->Threads(4)->UseRealTime();

std::barrier<>* g_barrier = nullptr;

void BM_StdBarrier_Round(benchmark::State& state) {
  if (state.thread_index() == 0) {
    static std::barrier<> barrier(state.threads());
    g_barrier = &barrier;
  }
  for (auto _ : state) g_barrier->arrive_and_wait();
}
BENCHMARK(BM_StdBarrier_Round)->Threads(4)->UseRealTime();

// Allocation --------------------------------------------------------------

void BM_VfxAllocate_Free(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* block = VM::VfxAllocate(size, VM::kVfxCategoryVek);
    benchmark::DoNotOptimize(block);
    VM::VfxFree(block);
  }
}
BENCHMARK(BM_VfxAllocate_Free)->Arg(64)->Arg(1024);

void BM_Malloc_Free(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* block = std::malloc(size);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
}
BENCHMARK(BM_Malloc_Free)->Arg(64)->Arg(1024);

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("Effects runtime against its peers (goals in brackets)");
  for (const char* n : {"16", "256", "4096"}) {
    const std::string arg = std::string("/") + n;
    summary.PrintRatio("UsIntMap / lower_bound @" + std::string(n) + " [1.2]", "BM_UsIntMap_Find" + arg,
                       "BM_VectorLowerBound_Find" + arg);
    summary.PrintRatio("ResourceMap / lower_bound @" + std::string(n) + " [1.2]", "BM_ResourceMap_Find" + arg,
                       "BM_ResourceVectorLowerBound_Find" + arg);
  }
  summary.PrintRatio("shared generator / mt19937, 1 thread [1.3]", "BM_SharedGenerator_Draw/threads:1",
                     "BM_PrivateMt19937_Draw/threads:1");
  summary.PrintRatio("shared generator / 4 private mt19937, 4 threads [2]",
                     "BM_SharedGenerator_Draw/threads:4", "BM_PrivateMt19937_Draw/threads:4");
  summary.PrintRatio("UnlockCondition / std::barrier round, 4 threads [1.5]",
                     "BM_UnlockCondition_Round/threads:4", "BM_StdBarrier_Round/threads:4");
  for (const char* n : {"64", "1024"}) {
    summary.PrintRatio("VfxAllocate+VfxFree / malloc+free @" + std::string(n) + " [1.2]",
                       std::string("BM_VfxAllocate_Free/") + n, std::string("BM_Malloc_Free/") + n);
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
