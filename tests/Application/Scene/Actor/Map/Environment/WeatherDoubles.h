#pragma once

// Doubles of the map layout actor and of weather layouts for the weather
// manager's tests: layouts with real draw environments and lights, a host
// that records what it was asked.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"
#include "Application/Scene/Actor/Map/Environment/WeatherPorts.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::Map::Environment::Test {

using Vector = YORB::Ulka::Engine::Math::Vector;

using FrameTicks = YORB::Ulka::Engine::Common::FrameTicks;

// `frames` frame units of 1/30 s as an elapsed time.
constexpr FrameTicks Frames(std::int64_t frames) {
  return FrameTicks(frames * YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
}

inline std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::DrawEnv> MakeDrawEnv(const char* name, float base,
                                                                              std::int32_t fogs,
                                                                              std::uint8_t flags) {
  std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::DrawEnv> env(new (
      YORB::Ulka::Engine::Dw::Renderer::DrawEnv::kCategory) YORB::Ulka::Engine::Dw::Renderer::DrawEnv(false));
  env->SetName(name);
  env->SetFlags(flags);
  env->SetFogCount(fogs);
  YORB::Ulka::Engine::Dw::Renderer::DrawEnvFogSet& set = *env->GetFogBlock();
  for (int i = 0; i < 4; ++i) set.header[i] = base + static_cast<float>(i);
  for (int i = 0; i < YORB::Ulka::Engine::Dw::Renderer::DrawEnvFogSet::kEntries; ++i) {
    YORB::Ulka::Engine::Dw::Renderer::DrawEnvFog& f = set.entries[i];
    const float v = base * 10.0f + static_cast<float>(i);
    f.colour = Vector{v, v + 1, v + 2, v + 3};
    f.nearDistance = v + 4;
    f.farDistance = v + 5;
    f.parameter = v + 6;
    f.spare = 0;
    f.direction = Vector{v + 7, v + 8, v + 9, 0};
    f.spread = 0.5f;
  }
  env->SetVerticalFogRange(Vector{base, base, base, base});
  env->SetVerticalFogTopColor(Vector{base + 1, base + 1, base + 1, base + 1});
  env->SetVerticalFogMidColor(Vector{base + 2, base + 2, base + 2, base + 2});
  env->SetVerticalFogBottomColor(Vector{base + 3, base + 3, base + 3, base + 3});
  return env;
}

class FakeLayout : public IWeatherLayout {
 public:
  explicit FakeLayout(std::string name) : name_(std::move(name)) {}
  ~FakeLayout() override {
    records_.Clear();
    for (auto& env : envs_) env->SetLightSet(nullptr);
  }

  // A draw environment of that name; base sets every value, fog count and
  // flags as given. Its light environment holds one directional light
  // named "sun" of intensity base (kind 1).
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv& AddDrawEnv(const char* envName, float base,
                                                        std::int32_t fogs = 2, std::uint8_t flags = 1) {
    envs_.push_back(MakeDrawEnv(envName, base, fogs, flags));
    auto light = std::make_unique<YORB::Ulka::Engine::Dw::Renderer::LightNode>();
    light->SetName("sun");
    light->SetIntensity(base);
    light->SetColor(Vector{base, base * 2, base * 3, 1});
    envs_.back()->GetLightEnv()->AddLight(1, light.get());
    lights_.push_back(std::move(light));
    return *envs_.back();
  }
  void Collect() {
    std::vector<YORB::Ulka::Engine::Dw::Renderer::DrawEnv*> sources;
    for (auto& env : envs_) sources.push_back(env.get());
    records_.Collect(sources);
  }
  WeatherLayoutRecords& Records() { return records_; }

  const char* GetResourceName() const override { return name_.c_str(); }
  void UpdateWeather() override { ++updates; }
  bool IsReady() const override { return ready; }
  bool AreTimelinesCollected() const override { return collected; }
  void LoadBlocks() override { ++loads; }
  const WeatherLayoutRecords* GetRecords() const override { return &records_; }
  Vector GetSunPosition() const override { return sun; }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ScreenEnvBaseObject* FindScreenEnvironment(const char*) override {
    return nullptr;
  }
  IWeatherClip* GetCelestialSphereClip() override { return celestial; }
  const std::map<std::string, IWeatherClip*>* GetExAlphaClips() const override { return &exAlpha; }
  const std::map<std::string, IWeatherClip*>* GetEnvMapClips() const override {
    return envMaps.empty() ? nullptr : &envMaps;
  }
  const std::map<WeatherLayoutStates::MaterialKey, IWeatherClip*>* GetMaterialClips() const override {
    return materials.empty() ? nullptr : &materials;
  }
  void ApplyExAlpha(const char* name, const Vector& value) override { appliedExAlpha[name] = value; }
  LayoutManagerApi* GetLayoutManager() override { return nullptr; }

  bool ready = true;
  bool collected = true;
  int updates = 0;
  int loads = 0;
  Vector sun{0, 0, 0, 0};
  IWeatherClip* celestial = nullptr;
  std::map<std::string, IWeatherClip*> exAlpha;
  std::map<std::string, IWeatherClip*> envMaps;
  std::map<WeatherLayoutStates::MaterialKey, IWeatherClip*> materials;
  std::map<std::string, Vector> appliedExAlpha;

 private:
  std::string name_;
  std::vector<std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::DrawEnv>> envs_;
  std::vector<std::unique_ptr<YORB::Ulka::Engine::Dw::Renderer::LightNode>> lights_;
  WeatherLayoutRecords records_;
};

struct SentEvent {
  std::int32_t kind;
  std::vector<std::uint8_t> bytes;
};

class FakeHost : public IWeatherMapHost {
 public:
  IWeatherLayout* LoadLayout(WeatherLayoutId id, std::int32_t kind) override {
    ++loadCalls;
    lastKind = kind;
    auto it = layouts.find(id);
    return it == layouts.end() ? nullptr : it->second;
  }
  IWeatherLayout* LoadLayoutByName(const char* name, std::int32_t kind) override {
    lastKind = kind;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
  }
  void ReleaseLayout(IWeatherLayout* layout) override { released.push_back(layout); }
  bool IsRegionKnown(WeatherLayoutId region) const override { return region != 0 && region == knownRegion; }
  WeatherLayoutId GetRegionWeatherLayout(WeatherLayoutId region, std::int32_t code) const override {
    if (region != knownRegion) return 0;
    auto it = regionWeathers.find(code);
    return it == regionWeathers.end() ? 0 : it->second;
  }
  WeatherLayoutId GetRegionSkyLayout(WeatherLayoutId region) const override {
    return region == knownRegion ? regionSky : 0;
  }
  void SetGraphTimeOfDay(float secondsOfDay) override { graphTime.push_back(secondsOfDay); }
  void SetGraphTimeScale(std::int32_t speed) override { graphSpeed.push_back(speed); }
  void SendEvent(std::int32_t kind, const void* payload, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back(SentEvent{kind, std::vector<std::uint8_t>(bytes, bytes + size)});
  }
  void ApplyDrawEnvironments(bool reset) override { applied.push_back(reset); }
  void ApplyMaterialColour(std::int32_t target, std::int32_t group, const char* groupName,
                           const char* parameterName,
                           const YORB::Ulka::Engine::Math::Vector& colour) override {
    colours[{target, group, groupName, parameterName}] = colour;
    ++colourCalls;
  }

  std::map<WeatherLayoutId, IWeatherLayout*> layouts;
  std::map<std::string, IWeatherLayout*> byName;
  std::vector<IWeatherLayout*> released;
  WeatherLayoutId knownRegion = 0;
  std::map<std::int32_t, WeatherLayoutId> regionWeathers;
  WeatherLayoutId regionSky = 0;
  std::vector<float> graphTime;
  std::vector<std::int32_t> graphSpeed;
  std::vector<SentEvent> events;
  std::vector<bool> applied;
  // The last colour applied per (target, group, group name, parameter).
  std::map<std::tuple<std::int32_t, std::int32_t, std::string, std::string>, YORB::Ulka::Engine::Math::Vector>
      colours;
  int colourCalls = 0;
  int loadCalls = 0;
  std::int32_t lastKind = -1;
};

}  // namespace Application::Scene::Actor::Map::Environment::Test
