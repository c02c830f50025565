// Effect resource files: loading, relocation check and build of a 200-unit
// effect file (through its external resource) against a memcpy of its
// bytes, the relocation check alone against the memcpy, and effects made by
// item id through a leaf table against effects made from built data.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "yorb/Misc/RelocateImage.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace ExR = Vek::ExResource;
namespace W = Corvane::Tools::EffectData;

constexpr int kUnits = 200;

// A root unit with 199 children, each with the root's two controls.
W::EffectDescription Units200() {
  W::EffectDescription d = W::SampleEffect();
  W::UnitDescription child = d.units[1];
  d.units.resize(1);
  d.attributes.resize(1);
  d.units[0].children.clear();
  for (int i = 1; i < kUnits; ++i) {
    d.units.push_back(child);
    d.attributes.push_back(W::AttributeFor(static_cast<std::uint16_t>(i)));
    d.units[0].children.push_back({0, static_cast<std::uint16_t>(i)});
  }
  return d;
}

struct Fixture {
  Fixture() {
    manager = std::make_unique<Vek::Manager>(nullptr);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    Vek::Effect::Install(*context);
    exManager = std::make_unique<ExR::ExResourceManager>(*context);
    exManager->SetImmediate(true);
    file = W::WriteEffectFile({"fx0", W::WriteInstanceRecord(Units200()), {}, 0});
  }
  ~Fixture() {
    manager.reset();
    exManager.reset();
  }
  std::unique_ptr<Vek::Manager> manager;
  Vek::Context* context = nullptr;
  std::unique_ptr<ExR::ExResourceManager> exManager;
  std::vector<std::uint8_t> file;
};

struct Provider : ExR::IResourceProvider {
  ExR::ExBaseResource* found = nullptr;
  ExR::ExBaseResource* Find(std::uint32_t, const ExR::ResourceId&) override { return found; }
};

void BM_Load200UnitEffect(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    auto r = ExR::ExEffectResource::Create(*f.exManager, nullptr, f.file.data(), f.file.size());
    r->ProcessNow();
    if (!r->IsBuilt()) state.SkipWithError("not built");
    benchmark::DoNotOptimize(r.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_Load200UnitEffect);

void BM_RelocationCheck(benchmark::State& state) {
  Fixture f;
  std::uint32_t imageSize = 0;
  std::memcpy(&imageSize, f.file.data() + ExR::kByteCountAt, 4);
  const Yorb::Misc::InPlace region(f.file.data(), f.file.size());
  for (auto _ : state) benchmark::DoNotOptimize(Yorb::Misc::RelocateImage(region, imageSize));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_RelocationCheck);

void BM_MemcpyOfTheFile(benchmark::State& state) {
  Fixture f;
  std::vector<std::uint8_t> copy(f.file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), f.file.data(), f.file.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_MemcpyOfTheFile);

// Effects per second by item id (leaf table -> leaf -> effect) and from the
// built data's own leaf; each effect is killed and the frame settles them.
template <bool ById>
void BM_CreateEffects(benchmark::State& state) {
  Fixture f;
  const auto small = W::WriteEffectFile({"fx0", W::WriteInstanceRecord(W::SampleEffect()), {}, 0});
  auto effect = ExR::ExEffectResource::Create(*f.exManager, nullptr, small.data(), small.size());
  effect->ProcessNow();
  Provider provider;
  provider.found = effect.get();
  const auto leafFile = W::WriteLeafFile({"tbl", 8, {{W::LeafItemId(1), "fx0", {}}}});
  auto table = ExR::ExLeafResource::Create(*f.exManager, &provider, leafFile.data(), leafFile.size());
  table->ProcessNow();
  int made = 0;
  for (auto _ : state) {
    Vek::Effect* e = ById ? table->CreateEffect(W::LeafItemId(1)) : effect->CreateEffect();
    if (e == nullptr) {
      state.SkipWithError("no effect");
      break;
    }
    e->Kill();
    if (++made % 256 == 0) {
      state.PauseTiming();
      std::int64_t ticks = 5000;
      f.manager->UpdateRoot(ticks);
      f.manager->UpdateGraph();
      f.manager->UpdateLate();
      f.manager->Settle();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  table.reset();
  effect.reset();
}
BENCHMARK(BM_CreateEffects<true>)->Name("BM_CreateEffectsByItemId");
BENCHMARK(BM_CreateEffects<false>)->Name("BM_CreateEffectsFromBuiltData");

}  // namespace
BENCHMARK_MAIN();
