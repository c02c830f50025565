#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

Layout::TalmereLayoutManager* FindMapLayoutOf(
    const MapLayoutActor& map, const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* library) {
  if (library == nullptr) return nullptr;
  for (std::size_t i = 0; i < map.GetLayoutManagerCount(true); ++i) {
    Layout::TalmereLayoutManager* layout = map.GetLayoutManager(i, true);
    const auto* content =
        layout != nullptr ? dynamic_cast<const LibraryLayoutContent*>(layout->FindContent()) : nullptr;
    if (content != nullptr && content->GetLayout() != nullptr &&
        static_cast<const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*>(content->GetLayout()) ==
            library) {
      return layout;
    }
  }
  return nullptr;
}

KindMapContext FindKindMapContext(const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* library) {
  KindMapContext context;
  context.map = MapLayoutActor::GetMapLayoutActor();
  if (context.map == nullptr) return context;
  if (IMapWeather* weather = context.map->GetManagers().weather)
    context.weather = weather->FindWeatherManager();
  context.layout = FindMapLayoutOf(*context.map, library);
  if (context.layout != nullptr) context.layoutKind = context.layout->GetKind();
  return context;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
