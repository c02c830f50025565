#pragma once

// What the application's layout kinds read of the map they are placed in: the
// current map layout actor, the map layout whose content is the library
// layout of an instance, and the map's weather manager. A kind placed outside
// a map (a layout the map actor does not hold) finds no layout and no kind.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"

namespace Application::Scene::Actor::Map {
class MapLayoutActor;
namespace Environment {
class WeatherManager;
}
namespace Layout {
class TalmereLayoutManager;
}
}  // namespace Application::Scene::Actor::Map

namespace Application::Scene::Actor::Map::LayoutSystem {

// The kind of a layout no map holds.
inline constexpr std::int32_t kNoMapLayoutKind = -1;

struct KindMapContext {
  MapLayoutActor* map = nullptr;
  // The map layout (map, weather or sky) whose library layout it is.
  Layout::TalmereLayoutManager* layout = nullptr;
  std::int32_t layoutKind = kNoMapLayoutKind;
  Environment::WeatherManager* weather = nullptr;
};

// The map layout of `map` (weather and sky layouts included) whose content
// set `library` up; null without one.
Layout::TalmereLayoutManager* FindMapLayoutOf(
    const MapLayoutActor& map, const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* library);

// The current map layout actor's view of `library` (null: the map alone).
KindMapContext FindKindMapContext(const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* library);

}  // namespace Application::Scene::Actor::Map::LayoutSystem
