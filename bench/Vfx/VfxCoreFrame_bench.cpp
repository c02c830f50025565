// One frame of every effects phase over 256 running effects of 64 units
// each (a matrix-root module update per unit in the running and the late
// pass), inline and with 1 and 4 effect threads, against a plain loop that
// makes the same module calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;

constexpr int kEffects = 256;
constexpr int kUnits = 64;
constexpr std::int64_t kFrameTicks = 5000;

struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};

class Units {
 public:
  explicit Units(const VC::ControlModuleDescriptor& module) : module_(module) {
    const std::size_t alignment = module.dataAlignment < 16 ? 16 : module.dataAlignment;
    const std::size_t size = (module.dataSize + alignment - 1) / alignment * alignment;
    for (int i = 0; i < kUnits; ++i) {
      blocks_.emplace_back(std::aligned_alloc(alignment, size));
      // Zeroed as a unit's block is: the module keeps the links it finds
      // there (none here) through its initialisation.
      std::memset(blocks_.back().get(), 0, size);
      if (module.functions.initialize != nullptr) module.functions.initialize(blocks_.back().get(), nullptr);
    }
  }
  void Step() {
    for (auto& b : blocks_) module_.functions.update(b.get(), nullptr, 1.0f);
  }

 private:
  const VC::ControlModuleDescriptor& module_;
  std::vector<std::unique_ptr<void, FreeBlock>> blocks_;
};

class BenchEffect : public Vek::BaseUpdatableEffect {
 public:
  BenchEffect(Vek::Context& c, const VC::ControlModuleDescriptor& module)
      : BaseUpdatableEffect(c, c.GetRootEffect()), units_(module) {}
  Vek::UpdateResult Update(std::int64_t ticks) override {
    elapsed += ticks;
    units_.Step();
    return Vek::UpdateResult::Running;
  }
  Vek::UpdateResult UpdateUnits() override {
    units_.Step();
    return Vek::UpdateResult::Running;
  }

 private:
  Units units_;
};

// range(0): 0 inline, else the number of effect threads.
void BM_EffectsFrame(benchmark::State& state) {
  Vek::ManagerStartOptions options;
  const auto threads = static_cast<std::uint32_t>(state.range(0));
  options.effectThreads = threads > 0;
  options.processorMask = threads == 0 ? 1u : (1u << threads) - 1u;
  Vek::Manager manager(&options);
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const VC::ControlModuleDescriptor* module = context->FindControlModule(VC::Controls::kMatrixRootPath);
  if (module == nullptr) {
    state.SkipWithError("no matrix-root module");
    return;
  }
  for (int i = 0; i < kEffects; ++i) {
    auto* e = new BenchEffect(*context, *module);
    e->Register();
    e->Play();
  }
  for (auto _ : state) {
    const std::int64_t ticks = kFrameTicks;
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    context->BuildDrawData();
    manager.Settle();
  }
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  state.SetItemsProcessed(state.iterations() * kEffects * kUnits);
}
BENCHMARK(BM_EffectsFrame)->Arg(0)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The limit: the same module calls in a plain loop over the units.
void BM_PlainUnitLoop(benchmark::State& state) {
  Vek::Manager manager;
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const VC::ControlModuleDescriptor* module = context->FindControlModule(VC::Controls::kMatrixRootPath);
  std::vector<std::unique_ptr<Units>> effects;
  for (int i = 0; i < kEffects; ++i) effects.push_back(std::make_unique<Units>(*module));
  for (auto _ : state) {
    for (auto& e : effects) e->Step();
    for (auto& e : effects) e->Step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kEffects * kUnits);
}
BENCHMARK(BM_PlainUnitLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
