#pragma once

// The sky layout: the sky's objects, its screen environments (the targets
// of the weather's screen-environment blend) and the sun, the last instance
// of its BGParts object "sky0_sun".

#include <cstdint>

#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherBase.h"

#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"

namespace Application::Scene::Actor::Map::Weather {

class MapLayoutWeatherSky : public MapLayoutWeatherBase {
 public:
  using Instance = EngineInstance;

  MapLayoutWeatherSky(const Layout::LayoutServices& services, std::int32_t layoutId,
                      Environment::WeatherManager& weather);
  ~MapLayoutWeatherSky() override;

  // Never asked of a sky; a sky has no records to blend.
  bool IsReady() const override { return true; }
  const Environment::WeatherLayoutRecords* GetRecords() const override { return nullptr; }
  // The translation of the sun's world placement, w 1; (0, 0, 0, 0) without
  // a sun.
  YORB::Ulka::Engine::Math::Vector GetSunPosition() const override;
  // The models' extra alpha is not reachable from the layout's BG objects
  // yet: nothing changes.
  // Every instance of the sky's BGChip and BGParts objects of that name takes
  // the value as its model's extra alpha.
  void ApplyExAlpha(const char* name, const YORB::Ulka::Engine::Math::Vector& value) override;
  Environment::ScreenEnvObject* FindScreenEnvironment(const char* name) override;

  // Finds the sun: the last instance of the BGParts base object "sky0_sun".
  void CollectWeatherObjects() override;
  Instance* GetSunInstance() const { return sun_; }

 private:
  Instance* sun_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Weather
