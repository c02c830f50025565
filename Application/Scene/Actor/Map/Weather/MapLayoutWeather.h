#pragma once

// A weather layout: its draw environments (each with four working copies),
// the light sets and lights those use, its screen environments and the
// clips of its time lines, which the weather manager blends with the other
// weather's.

#include <cstdint>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutClipTarget.h"
#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherBase.h"

namespace Application::Scene::Actor::Map::Weather {

class MapLayoutWeather : public MapLayoutWeatherBase {
 public:
  MapLayoutWeather(const Layout::LayoutServices& services, std::int32_t layoutId,
                   Environment::WeatherManager& weather);
  ~MapLayoutWeather() override;

  // The clips registered and the textures of every environment-map clip
  // loaded.
  bool IsReady() const override;
  const Environment::WeatherLayoutRecords* GetRecords() const override { return &records_; }
  YORB::Ulka::Engine::Math::Vector GetSunPosition() const override { return {}; }
  void ApplyExAlpha(const char*, const YORB::Ulka::Engine::Math::Vector&) override {}
  Environment::ScreenEnvObject* FindScreenEnvironment(const char* name) override;

  // The draw-environment records from the layout's draw environments and
  // the screen environments from its base objects of kind 13.
  void CollectWeatherObjects() override;
  // The map's draw environments follow the weather now that its clips are
  // known.
  void OnClipsRegistered() override;
  void OnTimelinesPositioned() override { records_.OnTimelinesPositioned(); }

  Environment::WeatherLayoutRecords& GetWeatherRecords() { return records_; }
  // The layout as its fog, light and sun clips reach it (known by the
  // layout library's layout while set up).
  Environment::WeatherLayoutClipTarget& GetClipTarget();

 private:
  Environment::WeatherLayoutRecords records_;
  Environment::WeatherLayoutClipTarget clipTarget_;
};

}  // namespace Application::Scene::Actor::Map::Weather
