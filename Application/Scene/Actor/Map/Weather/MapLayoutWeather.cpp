#include "Application/Scene/Actor/Map/Weather/MapLayoutWeather.h"

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

MapLayoutWeather::MapLayoutWeather(const Layout::LayoutServices& services, std::int32_t layoutId,
                                   Environment::WeatherManager& weather)
    : MapLayoutWeatherBase(services, layoutId, weather, &records_),
      clipTarget_(records_, GetStates(), nullptr) {}

// The copies and clones go with the records, before the layout's objects
// they were made from.
MapLayoutWeather::~MapLayoutWeather() {
  records_.Clear();
}

Environment::WeatherLayoutClipTarget& MapLayoutWeather::GetClipTarget() {
  clipTarget_.SetLayoutManager(GetEngineLayout());
  return clipTarget_;
}

bool MapLayoutWeather::IsReady() const {
  if (!GetStates().AreClipsRegistered()) return false;
  for (const auto& [name, clip] : GetStates().GetEnvMapClips()) {
    if (clip != nullptr && !clip->AreEnvMapTexturesLoaded()) return false;
  }
  return true;
}

Environment::ScreenEnvObject* MapLayoutWeather::FindScreenEnvironment(const char* name) {
  return FindScreenEnvironmentIn(GetEngineLayout(), name);
}

void MapLayoutWeather::CollectWeatherObjects() {
  CollectWeatherRecords(GetEngineLayout(), records_);
}

void MapLayoutWeather::OnClipsRegistered() {
  Manager().ApplyMode();
}

}  // namespace Application::Scene::Actor::Map::Weather
