#pragma once

// The application light instance: the engine light property, and around it
// the map's part (MapKinds' TalmereLightInstanceObjectProperty): point lights
// fade with the camera distance every frame, and point lights of map layouts
// become the weather manager's local lights after every transform update and
// leave them before release.

#include <cstdint>
#include <optional>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereLightProperty.h"
#include "Application/Scene/Actor/Map/Kinds/WeatherManagerKindWeather.h"
#include "src/Lay/Library/Kinds/LightKind.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// What a light reads of the map each time it runs.
struct LightMapView {
  // Null without a map or weather manager.
  Kinds::IKindWeather* weather = nullptr;
  // The scene's current camera; none without a view.
  std::optional<Kinds::KindVector> camera;
  // The owning map layout's kind (weather 0, sky 1); -1 outside a map.
  std::int32_t layoutKind = -1;
  // The owning map layout, the weather manager's key of the light's layout.
  const void* layoutKey = nullptr;
};

class TalmereLightInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::LightInstanceObjectProperty {
 public:
  TalmereLightInstanceObjectProperty() = default;
  // Leaves the local lights (a light destroyed without release must not stay
  // in the weather manager's list).
  ~TalmereLightInstanceObjectProperty() override;
  TalmereLightInstanceObjectProperty(const TalmereLightInstanceObjectProperty&) = delete;
  TalmereLightInstanceObjectProperty& operator=(const TalmereLightInstanceObjectProperty&) = delete;

  bool NeedsGlobalTimeUpdate() const override { return true; }
  // The distance fade.
  void UpdateGlobalTime(std::uint64_t time) override;
  // Leaves the local lights, then the engine release.
  void Release() override;
  // The engine update, then the local-light registration.
  void UpdateLightTransform(const YORB::Ulka::Engine::Math::Matrix& parent) override;

  // The map part; null until the light first ran with a node.
  const Kinds::TalmereLightInstanceObjectProperty* GetMapPart() const {
    return mapPart_.has_value() ? &*mapPart_ : nullptr;
  }

 protected:
  // The current map actor's view (tests put their own in).
  virtual LightMapView ReadMap();

 private:
  // The map part with the current node; made at the first call with a node
  // (its fade distances, selection flags and layout are those of that time).
  Kinds::TalmereLightInstanceObjectProperty* MapPart(const LightMapView& view);
  void LeaveLocalLights(Kinds::IKindWeather* weather);

  std::optional<Kinds::TalmereLightInstanceObjectProperty> mapPart_;
  // The face of the current map's weather manager that ReadMap hands out.
  std::optional<Kinds::WeatherManagerKindWeather> weather_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
