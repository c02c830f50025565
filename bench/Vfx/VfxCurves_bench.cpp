// Value curves through the type tables against plain loops computing the same
// formulas over structure-of-arrays keys (the limit; goal within 2x), random
// and genesis curves, and spawn requests through the genesis manager against
// appending to a std::vector.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Graph/AnimationPlayer.h"
#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "src/Vfx/Vek/Graph/GenesisManager.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"

namespace {

namespace G = YORB::Ulka::Engine::Vfx::Vek::Graph;

constexpr int kCurves = 1024;
constexpr std::size_t kBlock = 256;

struct NullPlayer : G::CurvePlayer {
  const G::GraphType* type = nullptr;
  std::int64_t spawns = 0;
  const G::GraphType* GetCurveType() const override { return type; }
  void RequestSpawn(unsigned, std::int32_t, void*) override { ++spawns; }
};

// kCurves curves of one type, each with one Float32 key of three floats.
struct CurveSet {
  std::vector<std::byte> blocks = std::vector<std::byte>(kBlock * kCurves + 16);
  std::vector<float> keys = std::vector<float>(4 * kCurves);
  NullPlayer player;
  const G::GraphType* type;
  std::byte* Base() {
    auto p = reinterpret_cast<std::uintptr_t>(blocks.data());
    return reinterpret_cast<std::byte*>((p + 15) & ~std::uintptr_t{15});
  }
  G::CurveHeader* Header(int i) { return reinterpret_cast<G::CurveHeader*>(Base() + kBlock * i); }
  explicit CurveSet(const G::GraphType& t) : type(&t) {
    player.type = type;
    for (int i = 0; i < kCurves; ++i) {
      keys[4 * i] = 0.5f * static_cast<float>(i);
      keys[4 * i + 1] = 0.25f;
      keys[4 * i + 2] = -0.125f;
      G::CurveHeader* h = Header(i);
      h->Initialize(&player, 0, 1, reinterpret_cast<const std::byte*>(&keys[4 * i]), nullptr, t.keyStride);
      t.SetOwner(h->Data(), h);
      t.Initialize(h->Data(), &keys[4 * i]);
    }
  }
};

void BM_CurveTable(benchmark::State& state) {
  static const unsigned codes[] = {0x01, 0x11, 0x21};
  CurveSet set(G::StandardGraphTypes[codes[state.range(0)]]);
  const std::uint32_t wrap = 0;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    for (int i = 0; i < kCurves; ++i) set.type->Evaluate(set.Header(i)->Data(), &set.keys[4 * i], t, &wrap);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_CurveTable)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

// The same curves through the type's many-curve entry, which the players
// call with the closing evaluations of a step (data, key and time per curve).
void BM_CurveTableMany(benchmark::State& state) {
  static const unsigned codes[] = {0x01, 0x11, 0x21};
  CurveSet set(G::StandardGraphTypes[codes[state.range(0)]]);
  std::vector<void*> data(kCurves);
  std::vector<const void*> keys(kCurves);
  std::vector<float> times(kCurves);
  for (int i = 0; i < kCurves; ++i) {
    data[i] = set.Header(i)->Data();
    keys[i] = &set.keys[4 * i];
  }
  const std::uint32_t wrap = 0;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    for (float& time : times) time = t;
    G::EvaluateCurves(*set.type, data.data(), keys.data(), times.data(), data.size(), &wrap);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_CurveTableMany)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

// A player of kCurves curves of one key each advanced a step at a time: the
// key bookkeeping, then the evaluations through the many-curve entry.
void BM_PlayerAdvance(benchmark::State& state) {
  static const unsigned codes[] = {0x01, 0x11, 0x21};
  const unsigned code = codes[state.range(0)];
  const G::GraphType& type = G::StandardGraphTypes[code];
  std::vector<float> keys(4 * kCurves);
  std::vector<const std::byte*> keyBlocks(kCurves);
  std::vector<G::GraphCurve> curves(kCurves);
  const std::int32_t time0 = 0;
  for (int i = 0; i < kCurves; ++i) {
    keys[4 * i] = 0.5f * static_cast<float>(i);
    keys[4 * i + 1] = 0.25f;
    keys[4 * i + 2] = -0.125f;
    keyBlocks[i] = reinterpret_cast<const std::byte*>(&keys[4 * i]);
    curves[i] = {&keyBlocks[i], &time0, 1};
  }
  // Keys of one curve follow each other at the type's stride; with one key
  // each, every curve names its own.
  G::GraphDefinition graph{static_cast<std::uint16_t>(code), 0, curves.data(), kCurves};
  std::vector<std::uint16_t> strides(kCurves);
  std::vector<std::int16_t> steps(kCurves);
  G::PlayerDefinition definition(&graph, &type, 0, strides.data(), steps.data(), false);
  std::vector<std::byte> block(definition.dataSize + 16);
  auto* base = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(block.data()) + 15) &
                                            ~std::uintptr_t{15});
  G::AnimationPlayer player(nullptr, &definition, base);
  for (int i = 0; i < kCurves; ++i) {
    type.SetOwner(player.Curve(i)->Data(), player.Curve(i));
    type.Initialize(player.Curve(i)->Data(), &keys[4 * i]);
  }
  std::int32_t now = 0;
  for (auto _ : state) {
    now += 50;
    player.Advance(50, now);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_PlayerAdvance)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

void BM_CurvePlainLoop(benchmark::State& state) {
  std::vector<float> v(kCurves), s(kCurves, 0.25f), a(kCurves, -0.125f), offset(kCurves), value(kCurves);
  for (int i = 0; i < kCurves; ++i) v[i] = 0.5f * static_cast<float>(i);
  const int kind = static_cast<int>(state.range(0));
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    const double td = t;
    for (int i = 0; i < kCurves; ++i) {
      double x = v[i];
      if (kind >= 1) x += static_cast<double>(s[i]) * td;
      if (kind == 2) x += 0.5 * static_cast<double>(a[i]) * td * td;
      value[i] = static_cast<float>(x + offset[i]);
    }
    benchmark::DoNotOptimize(value.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_CurvePlainLoop)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

void BM_RandomCurvePerUpdate(benchmark::State& state) {
  YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister generator(1234u);
  G::SetRandomGenerator(&generator);
  CurveSet partners(G::StandardGraphTypes[0x11]);
  const G::GraphType& type = G::RandomGraphTypes[0x11];
  std::vector<std::byte> blocks(kBlock * kCurves + 16);
  auto base = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(blocks.data()) + 15) &
                                           ~std::uintptr_t{15});
  std::vector<float> states(kCurves);
  std::int32_t period = 0;
  G::RandomBinding binding{&period, 1, 0, 0, 0, 0};
  for (int i = 0; i < kCurves; ++i) {
    auto* h = reinterpret_cast<G::RandomCurveHeader*>(base + kBlock * i);
    h->Initialize(&partners.player, 0, 1, reinterpret_cast<const std::byte*>(&partners.keys[4 * i]), nullptr,
                  8);
    h->SetRandomSource(&G::RandomSources[0x11], &binding, &states[i]);
    h->LinkPartner(partners.Header(i));
    type.SetOwner(h->Data(), h);
    type.Initialize(h->Data(), &partners.keys[4 * i]);
  }
  const std::uint32_t wrap = 0;
  std::vector<void*> data(kCurves);
  std::vector<const void*> keys(kCurves);
  const std::vector<float> times(kCurves, 0.5f);
  for (int i = 0; i < kCurves; ++i) {
    data[i] = reinterpret_cast<G::CurveHeader*>(base + kBlock * i)->Data();
    keys[i] = &partners.keys[4 * i];
  }
  const bool many = state.range(0) != 0;
  for (auto _ : state) {
    if (many) {
      G::EvaluateCurves(type, data.data(), keys.data(), times.data(), data.size(), &wrap);
    } else {
      for (int i = 0; i < kCurves; ++i) type.Evaluate(data[i], keys[i], 0.5f, &wrap);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  G::SetRandomGenerator(nullptr);
}
// One Evaluate per curve (0) and the many-curve entry (1).
BENCHMARK(BM_RandomCurvePerUpdate)->Arg(0)->Arg(1)->ArgName("many");

void BM_GenesisLinearCurve(benchmark::State& state) {
  CurveSet set(G::StandardGraphTypes[0x15]);
  G::GenesisContext context{0, 0, 0.0f, 1.0f, 1.0f};
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f;
    for (int i = 0; i < kCurves; ++i)
      set.type->Evaluate(set.Header(i)->Data(), &set.keys[4 * i], t, &context);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_GenesisLinearCurve);

struct SpawnEntry {
  void* target;
  void* source;
  std::int32_t value;
};

void BM_SpawnThroughGenesisManager(benchmark::State& state) {
  G::GenesisManager manager(G::GenesisManager::kDefaultRingSize, G::GenesisManager::kDefaultSureSize);
  G::GenesisChains chains;
  alignas(16) std::byte curve[64] = {};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) manager.RequestSpawn(0, chains, i, curve);
    manager.ResetChains(chains);
    manager.ResetBuffers();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SpawnThroughGenesisManager);

void BM_SpawnVectorAppend(benchmark::State& state) {
  std::vector<SpawnEntry> entries;
  entries.reserve(G::GenesisManager::kDefaultRingSize);
  alignas(16) std::byte curve[64] = {};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      void* target;
      std::memcpy(&target, curve + 4 + sizeof(void*), sizeof target);
      entries.push_back({target, curve, i});
    }
    benchmark::DoNotOptimize(entries.data());
    entries.clear();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SpawnVectorAppend);

}  // namespace

BENCHMARK_MAIN();
