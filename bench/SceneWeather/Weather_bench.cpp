// A frame of two weathers blending (16 draw environments with five outputs
// each, 48 lights) against the same arithmetic over flat float arrays in a
// plain loop (goal: within 1.5x); the nearest two of 200 local lights for
// 2,000 models against nanoflann's k-nearest queries on the same points
// (goal: at or below 1.0x). Run side by side in one program.

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Weather/LocalLights.h"
#include "Application/Scene/Actor/Weather/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Weather/WeatherOutputs.h"

namespace {

namespace W = Application::Scene::Actor::Map::Weather;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr int kDrawEnvs = 16;
constexpr int kLightsPerEnv = 3;  // 48 lights
constexpr int kFogs = 2;
constexpr std::int64_t kFrameTicks = 10000;

// One weather layout's draw environments and lights.
struct Weather {
  std::vector<std::unique_ptr<Renderer::DrawEnv>> envs;
  std::vector<std::unique_ptr<Renderer::LightNode>> lights;
  W::WeatherLayoutRecords records;

  explicit Weather(float base) {
    std::vector<Renderer::DrawEnv*> sources;
    for (int e = 0; e < kDrawEnvs; ++e) {
      envs.emplace_back(new (Renderer::DrawEnv::kCategory) Renderer::DrawEnv(false));
      Renderer::DrawEnv& env = *envs.back();
      env.SetName(("dwev_0_env" + std::to_string(e)).c_str());
      env.SetFogCount(kFogs);
      for (int f = 0; f < kFogs; ++f) {
        Renderer::DrawEnvFog& fog = *env.GetFog(f);
        fog.colour = Vector{base, base, base, 1};
        fog.nearDistance = base * 10;
        fog.farDistance = base * 100;
        fog.parameter = base;
        fog.direction = Vector{0, 1, 0, 0};
        fog.spread = 0.5f;
      }
      for (int l = 0; l < kLightsPerEnv; ++l) {
        lights.push_back(std::make_unique<Renderer::LightNode>());
        lights.back()->SetName(("light" + std::to_string(e * kLightsPerEnv + l)).c_str());
        lights.back()->SetIntensity(base);
        env.GetLightEnv()->AddLight(1, lights.back().get());
      }
      sources.push_back(&env);
    }
    records.Collect(sources);
  }
};

void BM_WeatherBlendFrame(benchmark::State& state) {
  Weather day(1.0f);
  Weather night(5.0f);
  W::WeatherOutputs outputs;
  outputs.Build(day.records);
  outputs.Bind();
  float x = 0.0f;
  for (auto _ : state) {
    outputs.BlendDrawEnvironments(night.records, day.records, x, kFrameTicks, false);
    outputs.BlendLights(night.records, day.records, x);
    x = x < 1.0f ? x + 0.001f : 0.0f;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WeatherBlendFrame);

// The same values as flat arrays: per output the fog header, the fog
// entries (12 floats each), the four vertical-fog vectors and the wind
// direction; per light its 20 blended floats.
void BM_FlatFloatBlendFrame(benchmark::State& state) {
  constexpr std::size_t kPerOutput = 4 + kFogs * 12 + 16 + 4;
  constexpr std::size_t kOutputs = kDrawEnvs * 5;
  constexpr std::size_t kPerLight = 20;
  constexpr std::size_t kLights = kDrawEnvs * kLightsPerEnv * 3;
  const std::size_t n = kOutputs * kPerOutput + kLights * kPerLight;
  std::vector<float> a(n, 5.0f), b(n, 1.0f), out(n, 0.0f);
  float x = 0.0f;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) out[i] = b[i] + (a[i] - b[i]) * x;
    x = x < 1.0f ? x + 0.001f : 0.0f;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FlatFloatBlendFrame);

constexpr int kLocalLights = 200;
constexpr int kModels = 2000;

struct LightField {
  std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
  std::vector<W::LocalLight> lights;
  std::vector<Vector> models;
  int layout = 0;

  LightField() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-500.0f, 500.0f);
    for (int i = 0; i < kLocalLights; ++i) {
      nodes.push_back(std::make_unique<Renderer::LightNode>());
      lights.push_back({nodes.back().get(), Vector{at(rng), at(rng), at(rng), 1},
                        W::LocalLightFlag::kOwnLayout, &layout, nullptr});
    }
    for (int i = 0; i < kModels; ++i) models.push_back(Vector{at(rng), at(rng), at(rng), 1});
  }
};

// As the weather manager searches: through the k-d tree index, rebuilt
// only when the registrations change (here once).
void BM_LocalLightsNearestTwo(benchmark::State& state) {
  LightField field;
  W::LocalLightIndex index;
  index.Rebuild(field.lights);
  W::LocalLightQuery query;
  query.layout = &field.layout;
  query.maximum = 2;
  W::LocalLightChoice chosen{};
  for (auto _ : state) {
    for (const Vector& model : field.models) {
      query.position = model;
      benchmark::DoNotOptimize(W::ChooseLocalLights(query, field.lights, &index, chosen));
      benchmark::DoNotOptimize(chosen.data());
    }
  }
}
BENCHMARK(BM_LocalLightsNearestTwo);

// Every registered light tried (the search without an index).
void BM_LocalLightsNearestTwoScan(benchmark::State& state) {
  LightField field;
  W::LocalLightQuery query;
  query.layout = &field.layout;
  query.maximum = 2;
  for (auto _ : state) {
    for (const Vector& model : field.models) {
      query.position = model;
      benchmark::DoNotOptimize(W::SelectLocalLights(query, field.lights));
    }
  }
}
BENCHMARK(BM_LocalLightsNearestTwoScan);

struct PointCloud {
  const std::vector<W::LocalLight>* lights;
  std::size_t kdtree_get_point_count() const { return lights->size(); }
  float kdtree_get_pt(std::size_t i, std::size_t dim) const {
    const Vector& p = (*lights)[i].position;
    return dim == 0 ? p.x : dim == 1 ? p.y : p.z;
  }
  template <class Box>
  bool kdtree_get_bbox(Box&) const {
    return false;
  }
};

void BM_NanoflannNearestTwo(benchmark::State& state) {
  LightField field;
  PointCloud cloud{&field.lights};
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>, PointCloud, 3>;
  Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  tree.buildIndex();
  for (auto _ : state) {
    for (const Vector& model : field.models) {
      const float query[3] = {model.x, model.y, model.z};
      std::array<unsigned, 2> index{};
      std::array<float, 2> distance{};
      benchmark::DoNotOptimize(tree.knnSearch(query, 2, index.data(), distance.data()));
    }
  }
}
BENCHMARK(BM_NanoflannNearestTwo);

}  // namespace

BENCHMARK_MAIN();
