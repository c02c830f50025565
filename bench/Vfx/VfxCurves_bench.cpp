// Value curves through the type tables against plain loops computing the same
// formulas over structure-of-arrays keys (the limit; goal within 2x), random
// and genesis curves, and spawn requests through the genesis manager against
// appending to a std::vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// The distance between curves when they follow each other as in a player's
// block: header, then instance data rounded to 16 bytes.
std::size_t PackedStride(const G::GraphType& t, bool random) {
  return (random ? G::kRandomCurveHeaderSize : G::kCurveHeaderSize) + G::RoundUp16(t.instanceSize);
}

// kCurves curves of one type, each with one Float32 key of three floats,
// kBlock bytes apart (or `stride`).
struct CurveSet {
  std::size_t stride;
  std::vector<std::byte> blocks;
  std::vector<float> keys = std::vector<float>(4 * kCurves);
  NullPlayer player;
  const G::GraphType* type;
  std::byte* Base() {
    auto p = reinterpret_cast<std::uintptr_t>(blocks.data());
    return reinterpret_cast<std::byte*>((p + 15) & ~std::uintptr_t{15});
  }
  G::CurveHeader* Header(int i) { return reinterpret_cast<G::CurveHeader*>(Base() + stride * i); }
  explicit CurveSet(const G::GraphType& t, std::size_t curveStride = kBlock)
      : stride(curveStride), blocks(curveStride * kCurves + 16), type(&t) {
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

// Random curves (RandomLinearFloat32) varying standard Linear partners, with
// the three source modes: drawn once (0), drawn per update (1), smooth walk
// (2). Signed draws, no component links; the walk's period is one curve time.
constexpr std::int32_t kWalkPeriodTicks = 5000;
constexpr float kRandomTimeStep = 0.01f;
constexpr std::size_t kRandomStateFloats = 6;  // the walk's state for one component (24 bytes)

// The partners and the random curves are packed as a player packs them.
struct RandomSet {
  CurveSet partners{G::StandardGraphTypes[0x11], PackedStride(G::StandardGraphTypes[0x11], false)};
  const G::GraphType& type = G::RandomGraphTypes[0x11];
  const std::size_t stride = PackedStride(type, true);
  std::vector<std::byte> blocks = std::vector<std::byte>(stride * kCurves + 16);
  std::vector<float> states = std::vector<float>(kRandomStateFloats * kCurves);
  std::int32_t period = kWalkPeriodTicks;
  G::RandomBinding binding;
  std::vector<void*> data = std::vector<void*>(kCurves);
  std::vector<const void*> keys = std::vector<const void*>(kCurves);

  explicit RandomSet(std::uint8_t mode) : binding{&period, mode, 0, 0, 0, 0} {
    auto* base = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(blocks.data()) + 15) &
                                              ~std::uintptr_t{15});
    for (int i = 0; i < kCurves; ++i) {
      auto* h = reinterpret_cast<G::RandomCurveHeader*>(base + stride * i);
      h->Initialize(&partners.player, 0, 1, reinterpret_cast<const std::byte*>(&partners.keys[4 * i]),
                    nullptr, 8);
      h->SetRandomSource(&G::RandomSources[mode * 16 + 1], &binding, &states[kRandomStateFloats * i]);
      h->LinkPartner(partners.Header(i));
      type.SetOwner(h->Data(), h);
      type.Initialize(h->Data(), &partners.keys[4 * i]);
      data[i] = h->Data();
      keys[i] = &partners.keys[4 * i];
    }
  }
};

// Through the type table: one Evaluate per curve (many 0) or the many-curve
// entry (many 1).
void BM_RandomCurveTable(benchmark::State& state) {
  YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister generator(1234u);
  G::SetRandomGenerator(&generator);
  RandomSet set(static_cast<std::uint8_t>(state.range(0)));
  const bool many = state.range(1) != 0;
  const std::uint32_t wrap = 0;
  std::vector<float> times(kCurves);
  float t = 0.0f;
  for (auto _ : state) {
    t += kRandomTimeStep;
    if (many) {
      for (float& time : times) time = t;
      G::EvaluateCurves(set.type, set.data.data(), set.keys.data(), times.data(), kCurves, &wrap);
    } else {
      for (int i = 0; i < kCurves; ++i) set.type.Evaluate(set.data[i], set.keys[i], t, &wrap);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  G::SetRandomGenerator(nullptr);
}
BENCHMARK(BM_RandomCurveTable)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"mode", "many"});

// The smooth walk over structure-of-arrays state: the source's formulas
// (half-period targets, cosine between them) with nothing else around them.
struct WalkArrays {
  std::vector<float> out, amplitude, centre, last;
  std::vector<std::uint16_t> phase;
  std::vector<std::uint8_t> second;
  WalkArrays()
      : out(kCurves, 0.0f),
        amplitude(kCurves, 0.5f),
        centre(kCurves, 0.5f),
        last(kCurves, 0.0f),
        phase(kCurves, 0x800),
        second(kCurves, 1) {}
};

constexpr double kSignedDrawScale = 4.656612873077393e-10;
constexpr double kPositiveDrawScale = 2.3283064370807974e-10;

// The same formulas over structure-of-arrays keys (v, s), partner values and
// source states, drawing from the same shared generator: the limit.
void BM_RandomCurvePlainLoop(benchmark::State& state) {
  YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister generator(1234u);
  const int mode = static_cast<int>(state.range(0));
  std::vector<float> v(kCurves), s(kCurves, 0.25f), base(kCurves), r(kCurves), value(kCurves);
  for (int i = 0; i < kCurves; ++i) v[i] = base[i] = 0.5f * static_cast<float>(i);
  for (float& x : r)
    x = static_cast<float>(static_cast<std::int32_t>(generator.GetUInt32()) * kSignedDrawScale);
  WalkArrays walk;
  const float period = static_cast<float>(kWalkPeriodTicks) / 5000.0f;
  float t = 0.0f;
  for (auto _ : state) {
    t += kRandomTimeStep;
    const double td = t;
    if (mode == 0) {
      // Drawn once: nothing but the arithmetic, in a loop of its own so that
      // the compiler runs it in vector lanes (with the mode tested inside the
      // loop it stayed one curve at a time).
      for (int i = 0; i < kCurves; ++i) {
        const double amplitude = static_cast<float>(v[i] + static_cast<double>(s[i]) * td);
        value[i] = static_cast<float>(amplitude * r[i] + base[i]);
      }
      benchmark::DoNotOptimize(value.data());
      benchmark::ClobberMemory();
      continue;
    }
    for (int i = 0; i < kCurves; ++i) {
      if (mode == 1) {
        r[i] = static_cast<float>(static_cast<std::int32_t>(generator.GetUInt32()) * kSignedDrawScale);
      } else if (mode == 2) {
        const float dt = t - walk.last[i];
        walk.last[i] = t;
        const float ratio = dt / period;
        float target = 0.0f, sign = 1.0f;
        bool newHalf = false;
        std::uint16_t p;
        if (!(ratio < 0.5f)) {
          walk.second[i] = 1;
          walk.phase[i] = p = 0x800;
          target = static_cast<float>(generator.GetUInt32() * kPositiveDrawScale);
          newHalf = true;
        } else {
          walk.phase[i] = static_cast<std::uint16_t>(
              walk.phase[i] + static_cast<std::uint16_t>(static_cast<std::int32_t>(ratio * 4096.0f)));
          p = walk.phase[i] & 0xFFF;
          if (walk.second[i] == 0 && p >= 0x800) {
            walk.second[i] = 1;
            target = walk.centre[i] - walk.amplitude[i];
            newHalf = true;
          } else if (walk.second[i] != 0 && p < 0x800) {
            walk.second[i] = 0;
            target = walk.centre[i] + walk.amplitude[i];
            sign = -1.0f;
            newHalf = true;
          }
        }
        if (newHalf) {
          const float u = static_cast<float>(generator.GetUInt32() * kPositiveDrawScale);
          const float h = (u - target) * 0.5f;
          walk.centre[i] = target + h;
          walk.amplitude[i] = sign * h;
        }
        const float theta = static_cast<float>(static_cast<double>(p) * 3.141592025756836f / 2048.0);
        const auto w =
            static_cast<float>(static_cast<double>(walk.amplitude[i]) * std::cos(theta) + walk.centre[i]);
        r[i] = walk.out[i] = (w - 0.5f) * 2.0f;
      }
      const double amplitude = static_cast<float>(v[i] + static_cast<double>(s[i]) * td);
      value[i] = static_cast<float>(amplitude * r[i] + base[i]);
    }
    benchmark::DoNotOptimize(value.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
}
BENCHMARK(BM_RandomCurvePlainLoop)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");

// Genesis curves: births from a line (StandardLinearGenesis) or a rising
// parabola (StandardParabolicalGenesis) over steps of one curve time, and a
// random genesis curve (RandomLinearGenesis, per-update positive draws) on a
// standard linear partner, evaluated partner first as a player does. Every
// birth is one spawn request; the players here keep a count and a tick sum.
// The keys restart every kGenesisCycle steps (every curve initialised again)
// so that the birth rate stays that of a real emitter.
constexpr int kGenesisCycle = 64;
constexpr int kGenesisKindLinear = 0;
constexpr int kGenesisKindParabolical = 1;
constexpr int kGenesisKindRandom = 2;

struct CountingPlayer : G::CurvePlayer {
  const G::GraphType* type = nullptr;
  std::int64_t spawns = 0;
  std::int64_t tickSum = 0;
  const G::GraphType* GetCurveType() const override { return type; }
  void RequestSpawn(unsigned, std::int32_t ticks, void*) override {
    ++spawns;
    tickSum += ticks;
  }
};

// Key of curve i: {v, s, a} (a only for the parabola); the random curve's
// key {v, s} scales its draw.
float GenesisSlope(int i) {
  return 1.0f + 0.125f * static_cast<float>(i % 8);
}
float GenesisAcceleration(int i) {
  return 0.02f + 0.0025f * static_cast<float>(i % 8);
}
constexpr float kGenesisParabolaSlope = 0.5f;
constexpr float kRandomGenesisSlope = 0.5f;

struct GenesisSet {
  std::vector<std::byte> blocks = std::vector<std::byte>(2 * kBlock * kCurves + 16);
  std::vector<float> keys = std::vector<float>(4 * kCurves);
  std::vector<float> randomKeys = std::vector<float>(4 * kCurves);
  std::vector<float> states = std::vector<float>(kCurves);
  G::RandomBinding binding{nullptr, 1, 1, 0, 0, 0};
  CountingPlayer player, randomPlayer;
  const G::GraphType* type;
  const G::GraphType* randomType = nullptr;
  std::vector<void*> data = std::vector<void*>(kCurves);
  std::vector<void*> randomData = std::vector<void*>(kCurves);

  std::byte* Base() {
    auto p = reinterpret_cast<std::uintptr_t>(blocks.data());
    return reinterpret_cast<std::byte*>((p + 15) & ~std::uintptr_t{15});
  }
  explicit GenesisSet(int kind) {
    const bool parabola = kind == kGenesisKindParabolical;
    type = &G::StandardGraphTypes[parabola ? 0x25 : 0x15];
    if (kind == kGenesisKindRandom) randomType = &G::RandomGraphTypes[0x15];
    player.type = type;
    randomPlayer.type = randomType;
    for (int i = 0; i < kCurves; ++i) {
      keys[4 * i] = 0.0f;
      keys[4 * i + 1] = parabola ? kGenesisParabolaSlope : GenesisSlope(i);
      keys[4 * i + 2] = GenesisAcceleration(i);
      randomKeys[4 * i] = 0.0f;
      randomKeys[4 * i + 1] = kRandomGenesisSlope;
      auto* h = reinterpret_cast<G::CurveHeader*>(Base() + 2 * kBlock * i);
      h->Initialize(&player, 0, 1, reinterpret_cast<const std::byte*>(&keys[4 * i]), nullptr,
                    type->keyStride);
      type->SetOwner(h->Data(), h);
      data[i] = h->Data();
      if (randomType != nullptr) {
        auto* r = reinterpret_cast<G::RandomCurveHeader*>(Base() + 2 * kBlock * i + kBlock);
        r->Initialize(&randomPlayer, 1, 1, reinterpret_cast<const std::byte*>(&randomKeys[4 * i]), nullptr,
                      randomType->keyStride);
        r->SetRandomSource(&G::RandomSources[0x11], &binding, &states[i]);
        r->LinkPartner(h);
        randomType->SetOwner(r->Data(), r);
        randomData[i] = r->Data();
      }
    }
    Restart();
  }
  void Restart() {
    for (int i = 0; i < kCurves; ++i) {
      type->Initialize(data[i], &keys[4 * i]);
      if (randomType != nullptr) randomType->Initialize(randomData[i], &randomKeys[4 * i]);
    }
  }
};

void BM_GenesisCurveTable(benchmark::State& state) {
  YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister generator(1234u);
  G::SetRandomGenerator(&generator);
  GenesisSet set(static_cast<int>(state.range(0)));
  G::GenesisContext context{0, 0, 0.0f, 1.0f, 1.0f};
  int step = 0;
  for (auto _ : state) {
    if (++step > kGenesisCycle) {
      set.Restart();
      step = 1;
    }
    const auto t = static_cast<float>(step);
    if (set.randomType == nullptr) {
      for (int i = 0; i < kCurves; ++i) set.type->Evaluate(set.data[i], &set.keys[4 * i], t, &context);
    } else {
      for (int i = 0; i < kCurves; ++i) {
        set.type->Evaluate(set.data[i], &set.keys[4 * i], t, &context);
        set.randomType->Evaluate(set.randomData[i], &set.randomKeys[4 * i], t, &context);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  state.counters["births/curve"] = benchmark::Counter(
      static_cast<double>(set.player.spawns + set.randomPlayer.spawns) / static_cast<double>(kCurves),
      benchmark::Counter::kAvgIterations);
  G::SetRandomGenerator(nullptr);
}
BENCHMARK(BM_GenesisCurveTable)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

std::int32_t SpawnTicks(double curveTime) {
  const double scaled = curveTime * 5000.0;
  return !(scaled == scaled)       ? 0
         : scaled <= -2147483648.0 ? INT32_MIN
         : scaled >= 2147483647.0  ? INT32_MAX
                                   : static_cast<std::int32_t>(scaled);
}

long Births(double x) {
  return !(x == x) ? 0 : static_cast<long>(x < -65536.0 ? -65536.0 : x > 65536.0 ? 65536.0 : x);
}

// The same emission formulas over structure-of-arrays keys and counters: the
// line's and the parabola's crossing times, the random deviation on its
// partner, births counted and their ticks summed.
void BM_GenesisPlainLoop(benchmark::State& state) {
  YORB::Ulka::Engine::Vfx::Common::Random::MersenneTwister generator(1234u);
  const int kind = static_cast<int>(state.range(0));
  const bool parabola = kind == kGenesisKindParabolical;
  std::vector<float> v(kCurves, 0.0f), s(kCurves), a(kCurves), value(kCurves), emitted(kCurves);
  std::vector<float> rv(kCurves, 0.0f), rs(kCurves, kRandomGenesisSlope), r(kCurves);
  for (int i = 0; i < kCurves; ++i) {
    s[i] = parabola ? kGenesisParabolaSlope : GenesisSlope(i);
    a[i] = GenesisAcceleration(i);
  }
  auto restart = [&] {
    for (int i = 0; i < kCurves; ++i) {
      value[i] = v[i];
      emitted[i] = 0.0f;
      if (kind == kGenesisKindRandom) r[i] = static_cast<float>(generator.GetUInt32() * kPositiveDrawScale);
    }
  };
  restart();
  const G::GenesisContext ctx{0, 0, 0.0f, 1.0f, 1.0f};
  std::int64_t spawns = 0, tickSum = 0;
  int step = 0;
  for (auto _ : state) {
    if (++step > kGenesisCycle) {
      restart();
      step = 1;
    }
    const double t = static_cast<float>(step);
    const double spanLength = static_cast<double>(ctx.spanEnd) - ctx.spanStart;
    const double d = t - spanLength;
    for (int i = 0; i < kCurves; ++i) {
      const double e = emitted[i];
      if (kind == kGenesisKindLinear) {
        const double x = v[i] + static_cast<double>(s[i]) * t;
        if (e > x) continue;
        const long n = Births(x - e);
        for (long k = 1; k <= n; ++k) {
          double m = ((static_cast<double>(k) + e) - v[i]) / s[i];
          if (m < d) m = d;
          tickSum += SpawnTicks(ctx.stepLength - (m - (t - ctx.spanEnd)));
        }
        spawns += n;
        emitted[i] = static_cast<float>(e + n);
      } else if (parabola) {
        const double vi = v[i], si = s[i], ai = a[i];
        auto f = [&](double x) { return vi + si * x + 0.5 * ai * x * x; };
        const double u = -si / ai;
        const double top = (d <= u && u <= t && f(d) <= f(u)) ? f(u) : std::max(f(d), f(t));
        if (e > top) continue;
        const long n = Births(top - e);
        long level = 1;
        const long c = std::min(Births(f(d) - e), n);
        if (c > 0) {
          tickSum +=
              c * static_cast<std::int64_t>(SpawnTicks(static_cast<double>(ctx.stepLength) - ctx.spanStart));
          spawns += c;
          level = c + 1;
        }
        for (long j = level; j <= n; ++j) {
          const double q = si * si - 2.0 * ai * (vi - (e + static_cast<double>(j)));
          if (q < 0.0) continue;
          const double r1 = (-si - std::sqrt(q)) / ai;
          const double r2 = (-si + std::sqrt(q)) / ai;
          const double small = std::min(r1, r2), large = std::max(r1, r2);
          double tau;
          if (d <= small && small <= t) {
            tau = small;
          } else if (d <= large && large <= t) {
            tau = large;
          } else {
            continue;
          }
          tickSum += SpawnTicks(ctx.stepLength - (tau - (t - ctx.spanEnd)));
          ++spawns;
        }
        emitted[i] = static_cast<float>(e + n);
      } else {
        value[i] = static_cast<float>(v[i] + static_cast<double>(s[i]) * t);
        r[i] = static_cast<float>(generator.GetUInt32() * kPositiveDrawScale);
        const auto x = static_cast<float>((rv[i] + static_cast<double>(rs[i]) * t) * r[i] + value[i]);
        value[i] = x;
        const long n = Births(static_cast<double>(x) - e);
        if (n <= 0) continue;
        tickSum += n * static_cast<std::int64_t>(SpawnTicks(ctx.spanStart));
        spawns += n;
        emitted[i] = static_cast<float>(e + n);
      }
    }
    benchmark::DoNotOptimize(emitted.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(tickSum);
  state.SetItemsProcessed(state.iterations() * kCurves);
  state.counters["births/curve"] = benchmark::Counter(
      static_cast<double>(spawns) / static_cast<double>(kCurves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenesisPlainLoop)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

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
