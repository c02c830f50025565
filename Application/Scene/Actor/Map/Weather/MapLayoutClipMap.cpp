#include "Application/Scene/Actor/Map/Weather/MapLayoutClipMap.h"

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Weather/MapLayoutWeather.h"
#include "Application/Scene/Actor/Map/Weather/MapWeatherBinding.h"

namespace Application::Scene::Actor::Map::Weather {

std::int32_t MapLayoutClipMap::GetLayoutManagerCount() const {
  return map_ != nullptr ? static_cast<std::int32_t>(map_->GetLayoutManagerCount(true)) : 0;
}

Application::Scene::Cut::Clip::LayoutManagerApi* MapLayoutClipMap::GetLayoutManager(std::int32_t index) {
  if (map_ == nullptr || index < 0) return nullptr;
  Layout::TalmereLayoutManager* layout = map_->GetLayoutManager(static_cast<std::size_t>(index), true);
  if (layout == nullptr) return nullptr;
  const auto* content = dynamic_cast<const LayoutSystem::LibraryLayoutContent*>(&layout->Content());
  return content != nullptr ? content->GetLayout() : nullptr;
}

std::int32_t MapLayoutClipMap::GetWeatherLayoutCount() const {
  if (map_ == nullptr) return 0;
  std::int32_t count = 0;
  const std::size_t first = map_->GetLayoutManagerCount(false);
  for (std::size_t i = first; i < map_->GetLayoutManagerCount(true); ++i)
    if (dynamic_cast<MapLayoutWeather*>(map_->GetLayoutManager(i, true)) != nullptr) ++count;
  return count;
}

Application::Scene::Cut::Clip::IWeatherLayoutClipTarget* MapLayoutClipMap::GetWeatherLayout(
    std::int32_t index) {
  if (map_ == nullptr || index < 0) return nullptr;
  std::int32_t seen = 0;
  const std::size_t first = map_->GetLayoutManagerCount(false);
  for (std::size_t i = first; i < map_->GetLayoutManagerCount(true); ++i) {
    auto* weather = dynamic_cast<MapLayoutWeather*>(map_->GetLayoutManager(i, true));
    if (weather == nullptr) continue;
    if (seen++ == index) return &weather->GetClipTarget();
  }
  return nullptr;
}

Application::Scene::Cut::Clip::IEnvironmentSoundClipTarget* MapLayoutClipMap::GetEnvironmentSoundManager() {
  auto* binding = map_ != nullptr ? dynamic_cast<MapWeatherBinding*>(map_->GetManagers().weather) : nullptr;
  return binding != nullptr ? &binding->GetEnvironmentSound().GetManager() : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Weather
