#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"

namespace Application::Scene::Actor::Map::Weather {

MapLayoutWeatherSky::MapLayoutWeatherSky(const Layout::LayoutServices& services, std::int32_t layoutId,
                                         Environment::WeatherManager& weather)
    : MapLayoutWeatherBase(services, layoutId, weather, nullptr) {}

MapLayoutWeatherSky::~MapLayoutWeatherSky() {
  sun_ = nullptr;
}

void MapLayoutWeatherSky::CollectWeatherObjects() {
  sun_ = FindSunInstance(GetEngineLayout());
}

// The sun goes with the layout's set-up: without a layout, no sun.
YORB::Ulka::Engine::Math::Vector MapLayoutWeatherSky::GetSunPosition() const {
  const EngineLayout* layout = GetEngineLayout();
  return layout != nullptr ? SunPositionOf(layout, sun_) : YORB::Ulka::Engine::Math::Vector{};
}

void MapLayoutWeatherSky::ApplyExAlpha(const char* name, const YORB::Ulka::Engine::Math::Vector& value) {
  ApplyExAlphaIn(GetEngineLayout(), name, value);
}

Environment::ScreenEnvObject* MapLayoutWeatherSky::FindScreenEnvironment(const char* name) {
  return FindScreenEnvironmentIn(GetEngineLayout(), name);
}

}  // namespace Application::Scene::Actor::Map::Weather
