#pragma once

// The map's draw environments as its background instances see them (the BG
// properties' bindings and the map drawables): an entry of a layout's
// draw-environment table is the environment of that layout's
// draw-environment object, looked up among the map world's layouts; the
// weather's environments of a name are the current weather manager's
// outputs; weather lighting is on while a weather manager lights characters.
// The benchmark's scene keeps no default draw environment of its own.

#include <cstdint>

#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"

namespace Application::Scene::Actor::Map::Layout {
class TalmereLayoutWorld;
}

namespace Application::Scene::Actor::Map::Weather {

class MapBgEnvironment final : public Model::IBgKindEnvironment {
 public:
  // Null: the application's map world as it is at each call.
  explicit MapBgEnvironment(Layout::TalmereLayoutWorld* world = nullptr) : world_(world) {}

  // Null for an entry no layout of the map world holds.
  Layout::DrawEnv* DrawEnvOfEntry(const std::uint8_t* entry) override;
  Layout::DrawEnv* GetDefaultDrawEnvironment() override { return nullptr; }
  bool IsWeatherLightingOn() override;
  Layout::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) override;

 private:
  Layout::TalmereLayoutWorld* world_;
};

}  // namespace Application::Scene::Actor::Map::Weather
