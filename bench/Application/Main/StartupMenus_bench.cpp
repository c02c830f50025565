// Side by side in one run:
// - the start of an English run (rating screen, logo, benchmark phase) on a
//   manual clock of 60 main ticks a second, with the menus' forms loaded and
//   their textures in at once, against the least it can take: the rating's
//   5 s and the logo's 2 s, the fades between them (30 ticks each) and the
//   rating's wait for the start's fade-in and its seventh ready tick. The
//   counters give the simulated start time, that minimum and their
//   difference (goal: within 0.2 s).
// - the map's wind blend (BlendWindParameter) of 64 power sets of 32 keys
//   against glm::mix over the same keys in plain arrays (goal: within 1.2x).

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Menu/Common/Esrb.h"
#include "Application/Main/Menu/Common/YorbLogoMenu.h"
#include "Application/Scene/Actor/Map/Environment/WindBlend.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "tests/Application/Main/Menu/Common/StartupMenuTestSupport.h"

namespace {

namespace Common = Application::Main::Menu::Common;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Application::Main::Element::PhaseId;

constexpr std::uint32_t kMainTickMs = 16;  // 60 ticks a second, whole milliseconds
constexpr int kFadeTicks = 30;
constexpr int kFrameLimit = 4000;

void BM_EnglishStartToBenchmarkPhase(benchmark::State& state) {
  double simulatedMs = 0.0;
  for (auto _ : state) {
    Common::TestSupport::StartHarness run(3, 2);
    run.host.forms[Common::Esrb::kFormPath] = Common::TestSupport::RatingForm(true);
    run.host.forms[Common::YorbLogoMenu::kFormPath] = Common::TestSupport::LogoForm();
    run.Start();
    run.WaitForForms();
    run.WaitForForms();
    const std::uint32_t start = run.host.now;
    int frames = 0;
    while (run.Current() != PhaseId::kBenchmark && frames < kFrameLimit) {
      run.FrameOf(kMainTickMs);
      ++frames;
    }
    simulatedMs = static_cast<double>(run.host.now - start);
    benchmark::DoNotOptimize(frames);
  }
  // The start's fade-in (the rating counts only after it), 5 s, the fade to
  // the logo, 2 s, the fade to the benchmark phase.
  const double minimumMs = 3.0 * kFadeTicks * kMainTickMs + 5000.0 + 2000.0;
  state.counters["simulated_ms"] = simulatedMs;
  state.counters["minimum_ms"] = minimumMs;
  state.counters["over_minimum_ms"] = simulatedMs - minimumMs;
}
BENCHMARK(BM_EnglishStartToBenchmarkPhase)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr std::uint32_t kSets = 64;
constexpr std::uint32_t kKeys = 32;

// A power set of 32 keys (the renderer's own kinds hold 2 or 3).
class WidePowerSet : public Renderer::WindPowerSet {
 public:
  WidePowerSet() : WindPowerSet("bench", 60.0f, kPlainKind, 0, kKeys) {}
};

struct WindSets {
  std::vector<std::unique_ptr<WidePowerSet>> owned;
  Renderer::WindParameter wind{false};

  explicit WindSets(float base) {
    wind.ResizePowerSets(kSets);
    for (std::uint32_t i = 0; i < kSets; ++i) {
      owned.emplace_back(new (Renderer::DrawEnv::kCategory) WidePowerSet);
      for (std::uint32_t k = 0; k < kKeys; ++k) {
        const float v = base + static_cast<float>(i * kKeys + k) * 0.25f;
        owned.back()->SetCurveKey(k, {v, v + 1.0f, v + 2.0f, v + 3.0f});
      }
      wind.SetPowerSet(i, owned.back().get(), false);
    }
  }
};

void BM_BlendWindParameter(benchmark::State& state) {
  WindSets first(1.0f);
  WindSets second(100.0f);
  WindSets out(0.0f);
  float t = 0.25f;
  for (auto _ : state) {
    Application::Scene::Actor::Map::Environment::BlendWindParameter(out.wind, first.wind, second.wind, t);
    benchmark::ClobberMemory();
    t = t == 0.25f ? 0.75f : 0.25f;
  }
  state.SetItemsProcessed(state.iterations() * kSets * kKeys);
}
BENCHMARK(BM_BlendWindParameter);

void BM_GlmMixSameKeys(benchmark::State& state) {
  std::vector<glm::vec4> a(kSets * kKeys);
  std::vector<glm::vec4> b(kSets * kKeys);
  std::vector<glm::vec4> out(kSets * kKeys);
  std::vector<float> timesA(kSets, 1.0f);
  std::vector<float> timesB(kSets, 2.0f);
  std::vector<float> timesOut(kSets);
  for (std::uint32_t i = 0; i < kSets * kKeys; ++i) {
    const float va = 1.0f + static_cast<float>(i) * 0.25f;
    const float vb = 100.0f + static_cast<float>(i) * 0.25f;
    a[i] = {va, va + 1.0f, va + 2.0f, va + 3.0f};
    b[i] = {vb, vb + 1.0f, vb + 2.0f, vb + 3.0f};
  }
  glm::vec4 direction;
  float t = 0.25f;
  for (auto _ : state) {
    direction = glm::mix(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, 1, 0), 1.0f - t);
    for (std::uint32_t s = 0; s < kSets; ++s) {
      timesOut[s] = glm::mix(timesB[s], timesA[s], t);
      for (std::uint32_t k = 0; k < kKeys; ++k) {
        const std::uint32_t i = s * kKeys + k;
        out[i] = glm::mix(b[i], a[i], t);
      }
    }
    benchmark::DoNotOptimize(direction);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    t = t == 0.25f ? 0.75f : 0.25f;
  }
  state.SetItemsProcessed(state.iterations() * kSets * kKeys);
}
BENCHMARK(BM_GlmMixSameKeys);

}  // namespace

BENCHMARK_MAIN();
