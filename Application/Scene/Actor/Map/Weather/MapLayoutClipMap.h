#pragma once

// The map layout actor as the layout clips reach it: the layout library's
// layouts of the map and weather lists, the weather layouts as clip targets.
// The map's scene actor is one (the clips find it by a type test on the
// scene's map layout actor).

#include <cstdint>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"

namespace Application::Scene::Actor::Map {
class MapLayoutActor;
}

namespace Application::Scene::Actor::Map::Weather {

class MapLayoutClipMap : public Application::Scene::Cut::Clip::ILayoutClipMap {
 public:
  // Null: no map (every count 0).
  void AttachClipMap(MapLayoutActor* map) { map_ = map; }

  // Both lists, map layouts first; a layout not set up stands as null.
  std::int32_t GetLayoutManagerCount() const override;
  Application::Scene::Cut::Clip::LayoutManagerApi* GetLayoutManager(std::int32_t index) override;
  // The weather layouts (kind 0) of the weather list, in order.
  std::int32_t GetWeatherLayoutCount() const override;
  Application::Scene::Cut::Clip::IWeatherLayoutClipTarget* GetWeatherLayout(std::int32_t index) override;
  // The map's environment sound manager (null without a map).
  Application::Scene::Cut::Clip::IEnvironmentSoundClipTarget* GetEnvironmentSoundManager() override;

 private:
  MapLayoutActor* map_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Weather
