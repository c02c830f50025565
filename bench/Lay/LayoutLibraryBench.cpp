// The layout library's pointer map against absl::flat_hash_map on 100,000
// 16-aligned addresses (insert, find, erase), and expanding and tearing down
// a 10,000-member unit tree against a plain loop that makes and frees as many
// same-sized blocks from the layout memory manager. Each pair runs side by
// side in one process. Goals: find at or below 1.0x of absl, insert and
// erase within 1.5x; the unit tree within 2x of the plain loop.
//
// Measurements: see NOTES.md of src/Lay/Library.

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "src/Lay/Library/PointerMapBase.h"
#include "support/LayoutDoubles.h"

namespace {

namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace P = YORB::Ulka::Engine::Lay::Parvel;

constexpr std::size_t kKeys = 100000;
constexpr std::uint32_t kMembers = 10000;

const std::vector<std::uintptr_t>& Keys() {
  static const std::vector<std::uintptr_t> keys = [] {
    std::vector<std::uintptr_t> k(kKeys);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i < kKeys; ++i) k[i] = 0x100000000ull + (random() % (1ull << 32)) * 16;
    return k;
  }();
  return keys;
}

void PointerMapInsert(benchmark::State& state) {
  LayoutDoubles::LayoutMemoryScope memory;
  for (auto _ : state) {
    C::PointerMapBase map;
    for (std::uintptr_t k : Keys()) map.Insert(k, k);
    benchmark::DoNotOptimize(map.GetCount());
  }
}
void AbslInsert(benchmark::State& state) {
  for (auto _ : state) {
    absl::flat_hash_map<std::uintptr_t, std::uintptr_t> map;
    for (std::uintptr_t k : Keys()) map[k] = k;
    benchmark::DoNotOptimize(map.size());
  }
}

void PointerMapFind(benchmark::State& state) {
  LayoutDoubles::LayoutMemoryScope memory;
  C::PointerMapBase map;
  for (std::uintptr_t k : Keys()) map.Insert(k, k);
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (std::uintptr_t k : Keys()) {
      std::uintptr_t v = 0;
      map.Lookup(k, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
}
void AbslFind(benchmark::State& state) {
  absl::flat_hash_map<std::uintptr_t, std::uintptr_t> map;
  for (std::uintptr_t k : Keys()) map[k] = k;
  for (auto _ : state) {
    std::uintptr_t sum = 0;
    for (std::uintptr_t k : Keys()) {
      auto it = map.find(k);
      if (it != map.end()) sum += it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void PointerMapErase(benchmark::State& state) {
  LayoutDoubles::LayoutMemoryScope memory;
  for (auto _ : state) {
    state.PauseTiming();
    C::PointerMapBase map;
    for (std::uintptr_t k : Keys()) map.Insert(k, k);
    state.ResumeTiming();
    for (std::uintptr_t k : Keys()) map.Erase(k);
    benchmark::DoNotOptimize(map.GetCount());
  }
}
void AbslErase(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    absl::flat_hash_map<std::uintptr_t, std::uintptr_t> map;
    for (std::uintptr_t k : Keys()) map[k] = k;
    state.ResumeTiming();
    for (std::uintptr_t k : Keys()) map.erase(k);
    benchmark::DoNotOptimize(map.size());
  }
}

// A unit tree of 100 units of 100 members each (10,000 members).
struct TreeImage {
  TreeImage() {
    const std::uint32_t lamp = writer.BaseObject("BaseObjects/Null/NullBaseObject", "N");
    Tools::LayoutData::UnitDescription root;
    for (int u = 0; u < 100; ++u) {
      Tools::LayoutData::UnitDescription unit;
      unit.unitId = u + 2;
      for (int m = 0; m < 100; ++m) {
        Tools::LayoutData::UnitMemberDescription member;
        member.id = "M";
        member.definition = lamp;
        member.memberId = static_cast<std::uint32_t>(u * 100 + m + 1);
        unit.members.push_back(member);
      }
      root.children.push_back(unit);
    }
    tree = writer.UnitTreeBaseObject("Tree", root);
    LayoutDoubles::LayoutImageWriter::Instance placement;
    placement.id = "P";
    instance = writer.InstanceObject(placement);
  }
  LayoutDoubles::LayoutImageWriter writer;
  std::uint32_t tree = 0;
  std::uint32_t instance = 0;
};

void UnitTreeExpandAndTearDown(benchmark::State& state) {
  static TreeImage image;
  LayoutDoubles::LayoutLibraryScope library;
  LayoutDoubles::RecordingLayoutManager manager(image.writer.image.Bytes());
  const L::Record base = manager.GetImage().Base();
  L::ILayoutBaseObject* tree = manager.CreateBaseObjectFromRecord(base + image.tree, nullptr);
  for (auto _ : state) {
    L::ILayoutInstanceObject* placed = library.factory.CreateInstanceObject();
    L::LayoutInstanceSetupInfo info;
    info.record = base + image.instance;
    info.baseObject = tree;
    info.manager = &manager;
    placed->Setup(info);
    benchmark::DoNotOptimize(placed->GetUnitInfo());
    placed->Release();
  }
  state.counters["members"] = kMembers;
}

// The plain loop: as many instance-object-sized blocks made and freed.
void PlainBlocksMadeAndFreed(benchmark::State& state) {
  LayoutDoubles::LayoutMemoryScope memory;
  std::vector<void*> blocks(kMembers);
  for (auto _ : state) {
    for (void*& block : blocks)
      block = P::LayoutMemoryManager::Instance().Allocate(sizeof(L::LayoutInstanceObject),
                                                          L::LayoutInstanceObject::kCategory);
    for (void* block : blocks) P::LayoutMemoryManager::Instance().Free(block);
    benchmark::DoNotOptimize(blocks.data());
  }
}

BENCHMARK(PointerMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(AbslInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(PointerMapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(AbslFind)->Unit(benchmark::kMillisecond);
BENCHMARK(PointerMapErase)->Unit(benchmark::kMillisecond);
BENCHMARK(AbslErase)->Unit(benchmark::kMillisecond);
BENCHMARK(UnitTreeExpandAndTearDown)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBlocksMadeAndFreed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
