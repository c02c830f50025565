#include "Application/Scene/Actor/Map/Weather/MapLayoutWeatherSky.h"

#include "src/Lay/Library/ILayoutBaseObject.h"
#include "src/Lay/Library/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Lay/Library/TDynamicArray.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace LayoutApi = YORB::Ulka::Engine::Lay::Parvel::Layout;

MapLayoutWeatherSky::MapLayoutWeatherSky(const Layout::LayoutServices& services, std::int32_t layoutId,
                                         WeatherManager& weather)
    : MapLayoutWeatherBase(services, layoutId, weather, nullptr) {}

MapLayoutWeatherSky::~MapLayoutWeatherSky() {
  sun_ = nullptr;
}

void MapLayoutWeatherSky::CollectWeatherObjects() {
  sun_ = nullptr;
  const EngineLayout* layout = GetEngineLayout();
  if (layout == nullptr) return;
  LayoutApi::ILayoutBaseObject* base = layout->FindBaseObjectOfKindByName(kBgPartsKind, kSunObjectName);
  if (base == nullptr) return;
  // Its instance objects, in the order they were made (set-up and blocks).
  YORB::Ulka::Engine::Lay::Parvel::Common::TDynamicPointerArray<Instance> instances;
  base->CollectRelatedInstanceObjects(instances);
  for (std::uint32_t i = 0; i < instances.GetCount(); ++i) {
    if (instances[i] != nullptr) sun_ = instances[i];
  }
}

YORB::Ulka::Engine::Math::Vector MapLayoutWeatherSky::GetSunPosition() const {
  const EngineLayout* layout = GetEngineLayout();
  if (sun_ == nullptr || layout == nullptr) return {};
  YORB::Ulka::Engine::Math::Vector local;
  sun_->GetLocalTranslation(local);
  YORB::Ulka::Engine::Math::Vector world;
  layout->LayoutToWorld(world, local);
  return world;
}

ScreenEnvObject* MapLayoutWeatherSky::FindScreenEnvironment(const char* name) {
  const EngineLayout* layout = GetEngineLayout();
  if (layout == nullptr || name == nullptr) return nullptr;
  return dynamic_cast<ScreenEnvObject*>(layout->FindBaseObjectOfKindByName(kScreenEnvKind, name));
}

}  // namespace Application::Scene::Actor::Map::Weather
