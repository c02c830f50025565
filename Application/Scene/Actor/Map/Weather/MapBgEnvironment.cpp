#include "Application/Scene/Actor/Map/Weather/MapBgEnvironment.h"

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace {
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;
}  // namespace

Layout::DrawEnv* MapBgEnvironment::DrawEnvOfEntry(const std::uint8_t* entry) {
  Layout::TalmereLayoutWorld* world = world_ != nullptr ? world_ : LayoutSystem::GetApplicationMapWorld();
  if (world == nullptr || entry == nullptr) return nullptr;
  for (Layout::TalmereLayoutManager* layout : world->Layouts()) {
    const auto* content = layout != nullptr
                              ? dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(layout->FindContent())
                              : nullptr;
    const L::LayoutManager* manager = content != nullptr ? content->GetLayout() : nullptr;
    const Parvel::LayoutDrawEnvContainer* container =
        manager != nullptr ? manager->GetDrawEnvContainer() : nullptr;
    Parvel::LayoutDrawEnvObject* object = container != nullptr ? container->FindByRecord(entry) : nullptr;
    if (object != nullptr) return object->GetDrawEnv();
  }
  return nullptr;
}

bool MapBgEnvironment::IsWeatherLightingOn() {
  const Environment::WeatherManager* weather = GetWeatherManager();
  return weather != nullptr && weather->GetCharacterFlag() != 0;
}

Layout::DrawEnv* MapBgEnvironment::FindWeatherDrawEnvironment(const char* name, std::int32_t index) {
  return Weather::FindWeatherDrawEnvironment(name, index);
}

}  // namespace Application::Scene::Actor::Map::Weather
