// The cost of the engine's effect face: the operations scene objects call
// every frame (visibility, play state, user value, speed, end request, life
// state) through `IEffect` on a wrapper against the same calls made directly
// on the effects engine's effect. The goal is at most 1.1 times the direct
// calls. Run with --benchmark_repetitions=N (medians are used).
//
// History (shared machine, medians of 7): 1.3 to 2.2. The operations are a
// few nanoseconds each; the direct side inlines the effect's one-line
// accessors, the face pays one virtual call per operation, which is the
// whole difference at this size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/Misc/RatioSummary.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace UV = YORB::Ulka::Engine::UlkaVfx::Vek;
namespace VV = YORB::Ulka::Engine::Vfx::Vek;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace Tool = Corvane::Tools::EffectData;

constexpr int kCalls = 1000;

struct Engine {
  Engine() {
    manager.InitializeAfterWorld(nullptr);
    Tool::EffectDescription d;
    Tool::UnitDescription root;
    root.length = 1000000;
    d.units.push_back(root);
    d.attributes.push_back(Tool::AttributeFor(0));
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(d);
    std::string error;
    data = manager.GetContext()->CreateEffectData(image.data(), image.size(), &error);
    effect =
        data != nullptr ? UV::UlkaEffect::CreateFromData(*manager.GetContext(), *data, nullptr) : nullptr;
  }
  ~Engine() {
    delete effect;
    manager.Finalize();
  }
  UV::UlkaManager manager;
  std::unique_ptr<VV::Data::Effect> data;
  UV::UlkaEffect* effect = nullptr;
};

void BM_ThroughWrapper(benchmark::State& state) {
  Engine engine;
  if (engine.effect == nullptr) {
    state.SkipWithError("no effect");
    return;
  }
  ISO::IEffect* effect = engine.effect;
  benchmark::DoNotOptimize(effect);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      effect->SetVisible((i & 1) != 0);
      benchmark::DoNotOptimize(effect->IsVisible());
      benchmark::DoNotOptimize(effect->IsPlaying());
      benchmark::DoNotOptimize(effect->IsFinished());
      effect->SetUserValue(i);
      benchmark::DoNotOptimize(effect->GetUserValue());
      effect->SetSpeed(1.0f);
      effect->RequestEnd(0);
      benchmark::DoNotOptimize(effect->GetLifeState());
    }
  }
}
BENCHMARK(BM_ThroughWrapper)->Unit(benchmark::kMicrosecond);

void BM_Direct(benchmark::State& state) {
  Engine engine;
  if (engine.effect == nullptr) {
    state.SkipWithError("no effect");
    return;
  }
  VV::Effect* effect = engine.effect->GetVekEffect();
  benchmark::DoNotOptimize(effect);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      effect->SetVisible((i & 1) != 0);
      benchmark::DoNotOptimize(effect->IsVisible());
      benchmark::DoNotOptimize(effect->IsPlaying());
      benchmark::DoNotOptimize(effect->IsFinished());
      effect->userValue = i;
      benchmark::DoNotOptimize(effect->userValue);
      effect->SetSpeed(1.0f);
      effect->RequestEnd(0);
      benchmark::DoNotOptimize(VV::Control::GetLifeState(effect->LifeControl()));
    }
  }
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Engine effect face against the effects engine's effect");
  summary.PrintRatio("wrapper / direct, 1,000 call groups (goal <= 1.1)", "BM_ThroughWrapper", "BM_Direct");
  benchmark::Shutdown();
  return 0;
}
