#pragma once

// The map layout actor's weather manager and what the manager reaches of the
// map: weather and sky layouts loaded and released through the map's layout
// world (which makes them as MapLayoutWeather and MapLayoutWeatherSky while
// the binding lives), the region table's weather and sky layouts, the events
// to the map's element and the draw environments the map layouts apply. The
// map actor drives it as its IMapWeather; cuts reach it as the map's
// Interfaces::IWeatherManager and, by a type test, as the sun, moon and
// sound clips' weather services.
//
// The binding is made before the map actor (the actor's constructor sets
// the manager up) and attached to it once the actor exists; the weather
// layouts must go (ReleaseLayouts) while the actor still exists, as they
// report to it when they go.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Map/Environment/WeatherCutState.h"
#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/Weather/MapEnvironmentSound.h"
#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"

namespace Application::Scene::Actor::Map {
class MapLayoutActor;
namespace Layout {
class TalmereLayoutWorld;
class TalmereLayoutManager;
}  // namespace Layout
}  // namespace Application::Scene::Actor::Map

namespace Application::Scene::Actor::Map::Weather {

class MapLayoutWeatherBase;

class MapWeatherBinding final : public IMapWeather,
                                public Environment::IWeatherMapHost,
                                public Application::Scene::Interfaces::IWeatherManager,
                                public Application::Scene::Cut::Clip::IWeatherClipServices,
                                public Application::Scene::Cut::Clip::IBackgroundWeather {
 public:
  // `world` and `host` outlive the binding; `sceneWorld` is the owning
  // actor's world handle.
  MapWeatherBinding(Layout::TalmereLayoutWorld& world, IMapActorHost& host, std::int32_t sceneWorld);
  ~MapWeatherBinding() override;
  MapWeatherBinding(const MapWeatherBinding&) = delete;
  MapWeatherBinding& operator=(const MapWeatherBinding&) = delete;

  // The map actor whose region table, layouts and lists are used; null
  // detaches.
  void Attach(MapLayoutActor* map) { map_ = map; }
  // Every weather and the sky go (while the map actor still exists).
  void ReleaseLayouts() { manager_.ClearAll(); }

  Environment::WeatherManager& GetManager() { return manager_; }
  Environment::WeatherManager* FindWeatherManager() override { return &manager_; }
  const Environment::WeatherManager& GetManager() const { return manager_; }
  Environment::WeatherCutState& GetCutState() { return cutState_; }
  MapEnvironmentSound& GetEnvironmentSound() { return envSound_; }

  // IMapWeather: what the map actor asks.
  void SetRegion(std::uint32_t region, std::uint32_t weather) override;
  void ChangeRegion(std::uint32_t region, std::uint32_t weather) override;
  void RequestLayout(std::uint32_t id, std::int32_t kind) override { manager_.RequestLayout(id, kind); }
  void ClearAll() override { manager_.ClearAll(); }
  void RemoveAllWeather(bool clear) override;
  void RemoveSky() override { manager_.RemoveSky(); }
  // The weather, then the environment sound (which reads the weather's sky).
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    manager_.Update(elapsed);
    envSound_.Update(elapsed);
  }
  void LateUpdate() override { manager_.LateUpdate(); }
  void SetUseFixedTime(std::uint32_t value) override {
    manager_.SetUseFixedTime(static_cast<std::int32_t>(value));
  }
  void SetClock(const Map::WeatherTime& time) override { manager_.SetClock({time.seconds, time.fraction}); }
  void SetFixedTime(const Map::WeatherTime& time) override {
    manager_.SetFixedTime({time.seconds, time.fraction});
  }
  void SetClockSpeed(std::uint32_t speed) override {
    manager_.SetClockSpeed(static_cast<std::int32_t>(speed));
  }
  void SetMode(std::uint32_t mode) override { manager_.SetMode(static_cast<std::int32_t>(mode)); }
  void SetClockRunning(bool running) override { manager_.SetClockRunning(running ? 1 : 0); }
  void SetLocalLightsEnabled(bool enabled) override { manager_.SetLocalLightsEnabled(enabled ? 1 : 0); }
  void SetTransitionDuration(const Map::WeatherTime& time) override {
    manager_.SetTransitionDuration({time.seconds, time.fraction});
  }
  void SetCelestialStep(std::uint32_t step) override {
    manager_.SetCelestialStep(static_cast<std::int32_t>(step));
  }
  // The map's commands carry three components; the fourth keeps its value.
  void SetCelestialVectorA(const float (&v)[3]) override;
  void SetCelestialVectorB(const float (&v)[3]) override;
  void SetCelestialFactor(float factor) override { manager_.SetCelestialFactor(factor); }

  // IWeatherMapHost: what the manager asks of the map.
  Environment::IWeatherLayout* LoadLayout(Environment::WeatherLayoutId id, std::int32_t kind) override;
  Environment::IWeatherLayout* LoadLayoutByName(const char* name, std::int32_t kind) override;
  void ReleaseLayout(Environment::IWeatherLayout* layout) override;
  bool IsRegionKnown(Environment::WeatherLayoutId region) const override;
  Environment::WeatherLayoutId GetRegionWeatherLayout(Environment::WeatherLayoutId region,
                                                      std::int32_t code) const override;
  Environment::WeatherLayoutId GetRegionSkyLayout(Environment::WeatherLayoutId region) const override;
  // The map's effect graphs (the current graph manager, when one lives)
  // take the seconds of the day and the clock speed.
  void SetGraphTimeOfDay(float secondsOfDay) override;
  void SetGraphTimeScale(std::int32_t speed) override;
  void SendEvent(std::int32_t kind, const void* payload, std::size_t size) override;
  void ApplyDrawEnvironments(bool reset) override;
  // Through the first map layout's material manager, which colours the
  // sky's layout or every layout of the world by the target; nothing while
  // no layout has a manager.
  void ApplyMaterialColour(std::int32_t target, std::int32_t group, const char* groupName,
                           const char* parameterName,
                           const YORB::Ulka::Engine::Math::Vector& colour) override;

  // Interfaces::IWeatherManager: the cut's clock record, flag and hold.
  Application::Scene::Interfaces::WeatherClock GetClock() const override { return cutState_.GetClock(); }
  void SetClock(const Application::Scene::Interfaces::WeatherClock& clock) override {
    cutState_.SetClock(clock);
  }
  std::uint8_t GetFlag() const override { return cutState_.GetFlag(); }
  void SetFlag(std::uint8_t flag) override { cutState_.SetFlag(flag); }
  void SetHold(std::uint32_t hold) override { cutState_.SetHold(hold); }
  void SetRunning(bool on) override { cutState_.SetRunning(on); }

  // Scene::Cut::Clip::IWeatherClipServices: the sun, moon and sound clips' view.
  Application::Scene::Cut::Clip::Vector4 GetSkyVector(std::int32_t index) const override {
    return manager_.GetSkyVector(index);
  }
  float GetSpeed() const override { return manager_.GetSpeed(); }
  std::int64_t GetClockSeconds() const override { return manager_.GetClockSeconds(); }
  std::int32_t GetDayOverride() const override { return manager_.GetDayOverride(); }
  Application::Scene::Cut::Clip::LayoutManagerApi* GetReferenceLayout() override {
    return manager_.GetReferenceLayout();
  }
  Application::Scene::Cut::Clip::LayoutManagerApi* GetCurrentWeatherLayout() override {
    return manager_.GetCurrentWeatherLayout();
  }

  // Scene::Cut::Clip::IBackgroundWeather: a cut's weather time is its celestial
  // step.
  void SetWeatherTime(std::int32_t value) override { manager_.SetCelestialStep(value); }

  // The layout the world made for a weather or sky layout (null for others).
  static MapLayoutWeatherBase* AsWeatherLayout(Layout::TalmereLayoutManager* layout);

 private:
  Environment::IWeatherLayout* Load(std::uint32_t fileKey, std::int32_t kind);
  // A weather or sky layout's name: the region table's name of its file
  // key, else the key's text.
  static std::string NameOfKey(std::uint32_t fileKey, void* user);

  Layout::TalmereLayoutWorld& world_;
  IMapActorHost& host_;
  MapLayoutActor* map_ = nullptr;
  Environment::WeatherManager manager_;
  Environment::WeatherCutState cutState_{manager_};
  MapEnvironmentSound envSound_;
};

// The current map layout actor's weather manager; null when no map is
// loaded or the map has no weather binding.
Environment::WeatherManager* GetWeatherManager();
// The current map's weather binding; null as above.
MapWeatherBinding* GetWeatherBinding();
// Output `index` (0 to 4) of the weather's draw environment of that name;
// null without a weather manager or such an output. For the map drawables.
YORB::Ulka::Engine::Dw::Renderer::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index);

}  // namespace Application::Scene::Actor::Map::Weather
