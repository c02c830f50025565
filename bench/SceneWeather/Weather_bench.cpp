// A frame of two weathers blending (16 draw environments with five outputs
// each, 48 lights, 8 screen environments, 64 material clips) through the
// weather manager against the same arithmetic over flat float arrays in a
// plain loop (goal: within 1.5x); the draw environments and lights alone
// through the outputs, against their share of the flat loop; the nearest two
// of 200 local lights for 2,000 models against nanoflann's k-nearest queries
// on the same points (goal: at or below 1.0x). Run side by side in one
// program.

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/LocalLights.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"
#include "src/Common/FrameTicks.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "tests/support/LayoutDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace W = Application::Scene::Actor::Map::Weather;
namespace MapEnvironment = Application::Scene::Actor::Map::Environment;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Vector = YORB::Ulka::Engine::Math::Vector;

constexpr int kDrawEnvs = 16;
constexpr int kLightsPerEnv = 3;  // 48 lights
constexpr int kFogs = 2;
constexpr int kScreenEnvs = 8;
constexpr int kMaterialClips = 64;
constexpr YORB::Ulka::Engine::Common::FrameTicks kOneFrame(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);

// One weather layout's draw environments and lights.
struct Weather {
  std::vector<std::unique_ptr<Renderer::DrawEnv>> envs;
  std::vector<std::unique_ptr<Renderer::LightNode>> lights;
  MapEnvironment::WeatherLayoutRecords records;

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
  MapEnvironment::WeatherOutputs outputs;
  outputs.Build(day.records);
  outputs.Bind();
  float x = 0.0f;
  for (auto _ : state) {
    outputs.BlendDrawEnvironments(night.records, day.records, x, kOneFrame, false);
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

// Screen-environment base objects as a layout holds them: records written
// into a layout image (every block, two fog-layer entries) and made by the
// layout library, their switches on.
struct ScreenEnvSet {
  LayoutDoubles::LayoutImageWriter writer;
  std::unique_ptr<LayoutDoubles::RecordingLayoutManager> manager;
  std::map<std::string, MapEnvironment::ScreenEnvObject*> objects;

  ScreenEnvSet(float base, std::uint32_t layoutId) {
    using Block = YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBlock;
    Tools::LayoutData::ScreenEnvDescription description;
    description.volumetricLight = true;
    description.blockValues = base;
    std::vector<std::uint32_t> records;
    const std::uint32_t kind = writer.KindClass("BaseObjects/ScreenEnv/ScreenEnvBaseObject");
    for (int i = 0; i < kScreenEnvs; ++i) {
      records.push_back(writer.Header(kind, "scenv" + std::to_string(i), 60));
      Tools::LayoutData::WriteScreenEnvRecord(writer.image, records.back(), description);
    }
    manager = std::make_unique<LayoutDoubles::RecordingLayoutManager>(writer.image.Bytes(), layoutId);
    for (int i = 0; i < kScreenEnvs; ++i) {
      auto* env = dynamic_cast<MapEnvironment::ScreenEnvObject*>(
          manager->CreateBaseObjectFromRecord(manager->GetImage().Base() + records[i], nullptr));
      if (env == nullptr) continue;
      env->SetDoFEnabled(true);
      env->SetShadowEnabled(true);
      env->SetColorCorrectionEnabled(true);
      env->SetFlag(Block::kBlur, 0x2C, 0, true);
      env->SetFlag(Block::kVolumetricLight, 0x64, 0, true);
      objects["scenv" + std::to_string(i)] = env;
    }
  }
};

// The material parameter every material clip colours.
constexpr const char* kMaterialParameter = "diffuseColor";

// A material clip holding its current value.
class MaterialClip : public MapEnvironment::IWeatherClip {
 public:
  explicit MaterialClip(const Vector& value) : value_(value) {}
  const char* GetClassName() const override { return "LayTalmereMaterial2Clip"; }
  const char* GetName() const override { return "mat"; }
  Renderer::LightNode* GetTargetLight() const override { return nullptr; }
  Renderer::LightNode* GetSecondLight() const override { return nullptr; }
  Renderer::LightNode* GetThirdLight() const override { return nullptr; }
  std::int32_t GetFirstNumber() const override { return 1; }
  std::int32_t GetSecondNumber() const override { return 2; }
  const char* GetFourthKey() const override { return kMaterialParameter; }
  const float* GetCelestialSource() const override { return nullptr; }
  float* GetCelestialDrawn() override { return nullptr; }
  bool GetExAlphaValue(Vector&) const override { return false; }
  bool GetMaterialValue(Vector& out) const override {
    out = value_;
    return true;
  }

 private:
  Vector value_;
};

// A weather layout (its draw environments, lights, screen environments and
// material clips) or the sky (whose screen environments the outputs write).
class BenchLayout : public MapEnvironment::IWeatherLayout {
 public:
  BenchLayout(const char* name, float base, std::uint32_t layoutId, bool sky)
      : name_(name), weather_(base), screens_(base, layoutId) {
    if (sky) return;
    for (const auto& [envName, object] : screens_.objects)
      weather_.records.SetScreenEnvironment(envName.c_str(), object);
    for (int i = 0; i < kMaterialClips; ++i) {
      clips_.push_back(std::make_unique<MaterialClip>(Vector{base + i, base * 2 + i, base * 3 + i, base}));
      materials_[{1, i, "mat_" + std::to_string(i % 8), kMaterialParameter}] = clips_.back().get();
    }
  }

  const char* GetResourceName() const override { return name_.c_str(); }
  void UpdateWeather() override {}
  bool IsReady() const override { return true; }
  bool AreTimelinesCollected() const override { return true; }
  void LoadBlocks() override {}
  const MapEnvironment::WeatherLayoutRecords* GetRecords() const override { return &weather_.records; }
  Vector GetSunPosition() const override { return Vector{0, 1, 0, 1}; }
  MapEnvironment::IWeatherClip* GetCelestialSphereClip() override { return nullptr; }
  const std::map<std::string, MapEnvironment::IWeatherClip*>* GetExAlphaClips() const override {
    return &exAlpha_;
  }
  const std::map<Application::Scene::Actor::Map::Environment::WeatherLayoutStates::MaterialKey,
                 MapEnvironment::IWeatherClip*>*
  GetMaterialClips() const override {
    return &materials_;
  }
  void ApplyExAlpha(const char*, const Vector&) override {}
  MapEnvironment::ScreenEnvObject* FindScreenEnvironment(const char* name) override {
    auto it = screens_.objects.find(name);
    return it == screens_.objects.end() ? nullptr : it->second;
  }
  MapEnvironment::LayoutManagerApi* GetLayoutManager() override { return nullptr; }

 private:
  std::string name_;
  Weather weather_;
  ScreenEnvSet screens_;
  std::vector<std::unique_ptr<MaterialClip>> clips_;
  std::map<Application::Scene::Actor::Map::Environment::WeatherLayoutStates::MaterialKey,
           MapEnvironment::IWeatherClip*>
      materials_;
  std::map<std::string, MapEnvironment::IWeatherClip*> exAlpha_;
};

// The map's side: nothing loaded, events dropped.
class BenchHost : public MapEnvironment::IWeatherMapHost {
 public:
  MapEnvironment::IWeatherLayout* LoadLayout(MapEnvironment::WeatherLayoutId, std::int32_t) override {
    return nullptr;
  }
  MapEnvironment::IWeatherLayout* LoadLayoutByName(const char*, std::int32_t) override { return nullptr; }
  void ReleaseLayout(MapEnvironment::IWeatherLayout*) override {}
  bool IsRegionKnown(MapEnvironment::WeatherLayoutId) const override { return false; }
  MapEnvironment::WeatherLayoutId GetRegionWeatherLayout(MapEnvironment::WeatherLayoutId,
                                                         std::int32_t) const override {
    return 0;
  }
  MapEnvironment::WeatherLayoutId GetRegionSkyLayout(MapEnvironment::WeatherLayoutId) const override {
    return 0;
  }
  void SetGraphTimeOfDay(float) override {}
  void SetGraphTimeScale(std::int32_t) override {}
  void SendEvent(std::int32_t, const void* payload, std::size_t) override {
    benchmark::DoNotOptimize(payload);
  }
  void ApplyDrawEnvironments(bool) override {}
  void ApplyMaterialColour(std::int32_t, std::int32_t, const char*, const char*,
                           const Vector& colour) override {
    benchmark::DoNotOptimize(&colour);
  }
};

// The whole frame as the map runs it: the weather manager's update with two
// weathers blending under a sky (draw environments, lights, screen
// environments, material clips, the clock and the events). The transition
// is long enough that the blend never ends within a run.
void BM_WeatherFrame(benchmark::State& state) {
  LayoutDoubles::LayoutLibraryScope library;
  BenchLayout sky("sky", 0.0f, 3, true);
  BenchLayout day("weather_day", 1.0f, 1, false);
  BenchLayout night("weather_night", 5.0f, 2, false);
  BenchHost host;
  MapEnvironment::WeatherManager weather(0, host);
  weather.AddLayout(3, &sky, MapEnvironment::kLayoutKindSky);
  weather.AddLayout(1, &day, MapEnvironment::kLayoutKindWeather);
  weather.Update(kOneFrame);
  weather.AddLayout(2, &night, MapEnvironment::kLayoutKindWeather);
  weather.SetTransitionDuration(MapEnvironment::WeatherTime(80000, 0.0f));
  if (weather.GetOutputs().GetScreenEnvironments().size() != kScreenEnvs) {
    state.SkipWithError("the screen environments were not made");
    return;
  }
  for (auto _ : state) {
    weather.Update(kOneFrame);
    benchmark::ClobberMemory();
  }
  if (weather.GetWeatherCount() != 2) state.SkipWithError("the blend ended within the run");
  weather.RemoveAllWeather();
}
BENCHMARK(BM_WeatherFrame);

// The same values as flat arrays: the draw environments and lights as
// above; per screen environment its blended floats, integers and byte
// values (latitude 2, glare 8, depth of field 7, shadow 19, colour
// correction 11, blur 7, block 7 21, fog 2 entries of 11 and the table's
// 4 scalars per entry, plane filter 3); per material clip its four floats.
void BM_FlatFloatFrame(benchmark::State& state) {
  constexpr std::size_t kPerOutput = 4 + kFogs * 12 + 16 + 4;
  constexpr std::size_t kOutputs = kDrawEnvs * 5;
  constexpr std::size_t kPerLight = 20;
  constexpr std::size_t kLights = kDrawEnvs * kLightsPerEnv * 3;
  constexpr std::size_t kPerScreenEnv = 2 + 8 + 7 + 19 + 11 + 7 + 21 + 2 * (11 + 4) + 3;
  constexpr std::size_t kPerMaterial = 4;
  const std::size_t n = kOutputs * kPerOutput + kLights * kPerLight + kScreenEnvs * kPerScreenEnv +
                        kMaterialClips * kPerMaterial;
  std::vector<float> a(n, 5.0f), b(n, 1.0f), out(n, 0.0f);
  float x = 0.0f;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) out[i] = b[i] + (a[i] - b[i]) * x;
    x = x < 1.0f ? x + 0.001f : 0.0f;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FlatFloatFrame);

constexpr int kLocalLights = 200;
constexpr int kModels = 2000;

struct LightField {
  std::vector<std::unique_ptr<Renderer::LightNode>> nodes;
  std::vector<MapEnvironment::LocalLight> lights;
  std::vector<Vector> models;
  int layout = 0;

  LightField() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-500.0f, 500.0f);
    for (int i = 0; i < kLocalLights; ++i) {
      nodes.push_back(std::make_unique<Renderer::LightNode>());
      lights.push_back({nodes.back().get(), Vector{at(rng), at(rng), at(rng), 1},
                        MapEnvironment::LocalLightFlag::kOwnLayout, &layout, nullptr});
    }
    for (int i = 0; i < kModels; ++i) models.push_back(Vector{at(rng), at(rng), at(rng), 1});
  }
};

// As the weather manager searches: through the k-d tree index, rebuilt
// only when the registrations change (here once).
void BM_LocalLightsNearestTwo(benchmark::State& state) {
  LightField field;
  MapEnvironment::LocalLightIndex index;
  index.Rebuild(field.lights);
  MapEnvironment::LocalLightQuery query;
  query.layout = &field.layout;
  query.maximum = 2;
  MapEnvironment::LocalLightChoice chosen{};
  for (auto _ : state) {
    for (const Vector& model : field.models) {
      query.position = model;
      benchmark::DoNotOptimize(MapEnvironment::ChooseLocalLights(query, field.lights, &index, chosen));
      benchmark::DoNotOptimize(chosen.data());
    }
  }
}
BENCHMARK(BM_LocalLightsNearestTwo);

// Every registered light tried (the search without an index).
void BM_LocalLightsNearestTwoScan(benchmark::State& state) {
  LightField field;
  MapEnvironment::LocalLightQuery query;
  query.layout = &field.layout;
  query.maximum = 2;
  for (auto _ : state) {
    for (const Vector& model : field.models) {
      query.position = model;
      benchmark::DoNotOptimize(MapEnvironment::SelectLocalLights(query, field.lights));
    }
  }
}
BENCHMARK(BM_LocalLightsNearestTwoScan);

struct PointCloud {
  const std::vector<MapEnvironment::LocalLight>* lights;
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
