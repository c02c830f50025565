// Particle update throughput: 20 fire-like effects written with the effect
// writer (a swaying origin from a position curve, a particle emitter fed by
// a genesis curve: 20 births a frame, 50 frames of life, so 1000 live
// particles each and 20,000 in all), one frame of every effects phase
// inline, on 1 and on 4 effect threads; against the limit, a plain
// structure-of-arrays loop applying the same motion and over-life maths to
// 20,000 particles.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;
namespace Tool = Corvane::Tools::EffectData;

constexpr int kFires = 20;
constexpr float kBirthsPerFrame = 20.0f;
constexpr float kLifeFrames = 50.0f;
constexpr std::int64_t kFrameTicks = 5000;
constexpr int kParticles = kFires * static_cast<int>(kBirthsPerFrame * kLifeFrames);

void Frame(Vek::Manager& manager, Vek::Context& context) {
  const std::int64_t ticks = kFrameTicks;
  manager.UpdateRoot(ticks);
  manager.UpdateGraph();
  manager.UpdateLate();
  manager.ConstructDraw();
  context.BuildDrawData();
  manager.Settle();
}

// The timed frame on its own, out of line, so that a profiler can count the
// steady frames apart from the warm-up ones.
[[gnu::noinline]] void TimedFrame(Vek::Manager& manager, Vek::Context& context) {
  Frame(manager, context);
}

// range(0): 0 inline, else the number of effect threads.
void BM_FireParticlesFrame(benchmark::State& state) {
  Vek::ManagerStartOptions options;
  const auto threads = static_cast<std::uint32_t>(state.range(0));
  options.effectThreads = threads > 0;
  options.processorMask = threads == 0 ? 1u : (1u << threads) - 1u;
  Vek::Manager manager(&options);
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(
      Tool::SampleFireEffect(1024, kBirthsPerFrame, kLifeFrames * kFrameTicks, 1 << 30));
  std::string error;
  std::unique_ptr<Vek::Data::Effect> data = context->CreateEffectData(image.data(), image.size(), &error);
  if (data == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<Vek::Effect*> fires;
  for (int i = 0; i < kFires; ++i) {
    Vek::Effect* e = Vek::Effect::Create(*context, *data, nullptr, Vek::Effect::Kind::Full, &error);
    if (e == nullptr) {
      state.SkipWithError(error.c_str());
      return;
    }
    e->Play();
    fires.push_back(e);
  }
  // Until the first particles die: the count is steady from then on.
  for (int i = 0; i < static_cast<int>(kLifeFrames) + 10; ++i) Frame(manager, *context);
  for (auto _ : state) TimedFrame(manager, *context);
  std::int64_t live = 0;
  for (Vek::Effect* e : fires) {
    const auto* node = e->Root()->Children()[0]->ControlAt(2);
    live += static_cast<const VC::Controls::ParticleEmitterData*>(node->Data())->view.count;
  }
  state.counters["particles"] = static_cast<double>(live);
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  state.SetItemsProcessed(state.iterations() * live);
  context->DestroyAllEffects();
}
BENCHMARK(BM_FireParticlesFrame)->Arg(0)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The limit: the same motion (semi-implicit steps under gravity), ageing,
// colour and size over life over arrays of the same particles, a particle
// past its life starting again.
void BM_PlainParticleLoop(benchmark::State& state) {
  std::vector<float> x(kParticles), y(kParticles), z(kParticles), vx(kParticles), vy(kParticles),
      vz(kParticles), age(kParticles), r(kParticles), g(kParticles), b(kParticles), a(kParticles),
      size(kParticles);
  for (int i = 0; i < kParticles; ++i) {
    age[i] = static_cast<float>(i % static_cast<int>(kLifeFrames));
    vy[i] = 0.05f;
  }
  // Every array escapes, so that the compiler keeps every store of the step:
  // nothing here reads the colours and sizes, and without this the over-life
  // half of the limit was dropped as dead.
  for (std::vector<float>* v : {&x, &y, &z, &vx, &vy, &vz, &age, &r, &g, &b, &a, &size})
    benchmark::DoNotOptimize(v->data());
  static constexpr float from[5] = {1.0f, 0.9f, 0.3f, 1.0f, 0.3f};
  static constexpr float to[5] = {0.5f, 0.05f, 0.0f, 0.0f, 0.05f};
  static constexpr float gravity = 0.002f;
  // One step out of line, so that a profiler can count it apart.
  const auto step = [&]() __attribute__((noinline)) {
    for (int i = 0; i < kParticles; ++i) {
      vy[i] += gravity;
      x[i] += vx[i];
      y[i] += vy[i];
      z[i] += vz[i];
      age[i] += 1.0f;
      if (age[i] >= kLifeFrames) {
        age[i] = 0.0f;
        x[i] = y[i] = z[i] = 0.0f;
        vy[i] = 0.05f;
      }
      const float f = age[i] / kLifeFrames;
      r[i] = from[0] + (to[0] - from[0]) * f;
      g[i] = from[1] + (to[1] - from[1]) * f;
      b[i] = from[2] + (to[2] - from[2]) * f;
      a[i] = from[3] + (to[3] - from[3]) * f;
      size[i] = from[4] + (to[4] - from[4]) * f;
    }
  };
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
