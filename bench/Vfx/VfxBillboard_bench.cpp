#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/Vfx/VekControl/Controls/Billboard.h"

namespace {

using namespace YORB::Ulka::Engine::Vfx::VekControl::Controls;

constexpr std::size_t kParticles = 100000;

std::vector<BillboardParticle> MakeParticles() {
  std::vector<BillboardParticle> particles(kParticles);
  for (std::size_t i = 0; i < kParticles; ++i) {
    const float f = static_cast<float>(i);
    particles[i] = {{std::sin(f), 0.01f * f, std::cos(f)},
                    {0.1f, -0.2f, 0.05f},
                    0.5f,
                    0.001f * f,
                    {1.0f, 0.5f, 0.25f, 0.75f},
                    static_cast<std::uint32_t>(i)};
  }
  return particles;
}

const BillboardAxes kAxes{{0.8f, 0.0f, -0.6f}, {0.0f, 1.0f, 0.0f}};

// The vertex build for 100,000 particles; goal: within 4x of the copy below.
void BM_BillboardBuild(benchmark::State& state) {
  const auto particles = MakeParticles();
  std::vector<BillboardVertex> out(kParticles * kBillboardCorners);
  BillboardSettings settings;
  settings.atlasColumns = 4;
  settings.atlasRows = 4;
  settings.stretch = static_cast<float>(state.range(0)) * 0.1f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        BuildBillboardVertices(particles.data(), particles.size(), kAxes, settings, out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * out.size() * sizeof(BillboardVertex)));
}
BENCHMARK(BM_BillboardBuild)->Arg(0)->Arg(1);

// The memory-bandwidth limit: copying the same output bytes.
void BM_BillboardOutputCopy(benchmark::State& state) {
  std::vector<BillboardVertex> source(kParticles * kBillboardCorners), out(source.size());
  for (auto _ : state) {
    std::memcpy(out.data(), source.data(), out.size() * sizeof(BillboardVertex));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * out.size() * sizeof(BillboardVertex)));
}
BENCHMARK(BM_BillboardOutputCopy);

}  // namespace
BENCHMARK_MAIN();
