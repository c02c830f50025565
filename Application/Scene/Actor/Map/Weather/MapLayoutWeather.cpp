#include "Application/Scene/Actor/Map/Weather/MapLayoutWeather.h"

#include <vector>

#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"
#include "Application/Scene/Actor/Weather/WeatherManager.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;

namespace {

ScreenEnvObject* FindScreenEnvIn(const EngineLayout* layout, const char* name) {
  if (layout == nullptr || name == nullptr) return nullptr;
  return dynamic_cast<ScreenEnvObject*>(layout->FindBaseObjectOfKindByName(kScreenEnvKind, name));
}

}  // namespace

MapLayoutWeather::MapLayoutWeather(const Layout::LayoutServices& services, std::int32_t layoutId,
                                   WeatherManager& weather)
    : MapLayoutWeatherBase(services, layoutId, weather, &records_),
      clipTarget_(records_, GetStates(), nullptr) {}

// The copies and clones go with the records, before the layout's objects
// they were made from.
MapLayoutWeather::~MapLayoutWeather() {
  records_.Clear();
}

ScreenEnvObject* MapLayoutWeather::FindScreenEnvironment(const char* name) {
  return FindScreenEnvIn(GetEngineLayout(), name);
}

void MapLayoutWeather::CollectWeatherObjects() {
  std::vector<Renderer::DrawEnv*> sources;
  const EngineLayout* layout = GetEngineLayout();
  if (layout != nullptr) {
    if (const Parvel::LayoutDrawEnvContainer* envs = layout->GetDrawEnvContainer()) {
      for (auto at = envs->Begin(); envs->IsValid(at); envs->Next(at)) {
        if (const Parvel::LayoutDrawEnvObject* object = envs->GetValue(at))
          sources.push_back(object->GetDrawEnv());
      }
    }
  }
  records_.Collect(sources);
  if (layout == nullptr) return;
  std::vector<Parvel::Layout::ILayoutBaseObject*> objects;
  layout->GetBaseObjectsOfKind(kScreenEnvKind, objects);
  for (Parvel::Layout::ILayoutBaseObject* object : objects) {
    auto* screenEnv = dynamic_cast<ScreenEnvObject*>(object);
    if (screenEnv != nullptr && object->GetObjectId() != nullptr)
      records_.SetScreenEnvironment(object->GetObjectId(), screenEnv);
  }
}

void MapLayoutWeather::OnClipsRegistered() {
  Manager().ApplyMode();
}

}  // namespace Application::Scene::Actor::Map::Weather
