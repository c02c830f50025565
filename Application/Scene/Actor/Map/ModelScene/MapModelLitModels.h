#pragma once

// The map models lit by local lights: each registered map model drawable
// becomes a client of the weather manager's local-light choice, which
// refills the drawable's own light set (bound through its draw-environment
// binding) from its weather environment's lights and adds the one or two
// local lights nearest to the centre of its world box.
//
// The weather manager is looked up on every call: the models may outlive
// it (the main layouts go after the map actor that owns the weather).

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutInstanceObject;
}

namespace Application::Scene::Actor::Map::Model {
class LayDefaultModelObject;
}  // namespace Application::Scene::Actor::Map::Model

namespace Application::Scene::Actor::Map::ModelScene {

// Where a map model stands among the local lights: the kind of its map
// layout and the keys the local lights of that layout and block carry.
struct MapModelLightPlace {
  std::int32_t layoutKind = -1;
  const void* layout = nullptr;
  const void* block = nullptr;
};

// Layout kinds whose models take no local lights.
inline constexpr std::int32_t kUnlitWeatherLayoutKind = 0;
inline constexpr std::int32_t kUnlitSkyLayoutKind = 1;
inline constexpr std::int32_t kUnlitLowLayoutKind = 4096;

class MapModelLightClient final : public Environment::ILocalLightClient {
 public:
  using PlaceReader = std::function<MapModelLightPlace(const Model::LayDefaultModelObject&)>;
  // Filter mode of a model's query: own-layout lights of its layout.
  static constexpr std::int32_t kModelFilterMode = 0;
  // A model names no lights (its resource carries no light names), so it
  // takes the two nearest.
  static constexpr std::int32_t kModelLightCount = 2;

  MapModelLightClient(Model::LayDefaultModelObject& drawable, PlaceReader place)
      : drawable_(drawable), place_(std::move(place)) {}

  // False (skipped) unless the drawable's binding has its own light set
  // bound, its layout is no weather, sky or low-detail layout and it has a
  // world box.
  bool PrepareLocalLightQuery(const Environment::WeatherManager& weather,
                              Environment::LocalLightQuery& query) override;

 private:
  Model::LayDefaultModelObject& drawable_;
  PlaceReader place_;
};

// The program's place of a drawable: the map layout (weather and sky
// included) holding its instance's library layout, and its library block;
// layout kind -1 and null keys for an instance of no map layout.
MapModelLightPlace ReadMapModelLightPlace(const Model::LayDefaultModelObject& drawable);
// The same of a library instance.
MapModelLightPlace ReadLibraryLightPlace(
    const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject& instance);

class MapModelLitModels {
 public:
  using WeatherFinder = std::function<Environment::WeatherManager*()>;

  MapModelLitModels(WeatherFinder weather, MapModelLightClient::PlaceReader place)
      : weather_(std::move(weather)), place_(std::move(place)) {}
  // Every client leaves the weather manager it can still find.
  ~MapModelLitModels();
  MapModelLitModels(const MapModelLitModels&) = delete;
  MapModelLitModels& operator=(const MapModelLitModels&) = delete;

  Environment::WeatherManager* FindWeather() const { return weather_ ? weather_() : nullptr; }
  bool HasWeatherManager() const { return FindWeather() != nullptr; }
  // The drawable's client joins the weather's lit models (made again when
  // the drawable was registered before).
  void Register(Model::LayDefaultModelObject* drawable);
  // Leaves the weather (when there still is one) and is forgotten; nothing
  // for a drawable never registered.
  void Unregister(Model::LayDefaultModelObject* drawable);
  // The drawable's local lights chosen at once.
  void AssignLightSet(Model::LayDefaultModelObject* drawable);
  std::size_t GetCount() const { return clients_.size(); }

 private:
  WeatherFinder weather_;
  MapModelLightClient::PlaceReader place_;
  std::unordered_map<const Model::LayDefaultModelObject*, std::unique_ptr<MapModelLightClient>> clients_;
};

}  // namespace Application::Scene::Actor::Map::ModelScene
