#pragma once

// The material side of the map's layout world as the layouts' material
// managers and the material clips see it: the material names the clips
// registered (the world's material references, in name order), every map
// layout's material manager, the sky layout's, and the weather's time of day.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Map/Model/MaterialPorts.h"

namespace Application::Scene::Actor::Map::Layout {
class TalmereLayoutWorld;
}  // namespace Application::Scene::Actor::Map::Layout

namespace Application::Scene::Actor::Map::LayoutSystem {

class MapMaterialWorld final : public Model::IMaterialWorld {
 public:
  explicit MapMaterialWorld(Layout::TalmereLayoutWorld& world) : world_(world) {}

  std::uint32_t GetParameterNameCount() const override;
  // An empty name past the count.
  const std::string& GetParameterName(std::uint32_t index) const override;
  // The world counts the name for the clip's target (0 or 1), then every
  // layout's manager hears of it; unregistering tells the managers first and
  // the entry goes with its last reference.
  void RegisterMaterialClip(const char* parameterName, std::int32_t target) override;
  void UnregisterMaterialClip(const char* parameterName, std::int32_t target) override;
  // The managers of the world's layouts, in the world's layout order
  // (layouts without a manager are skipped).
  std::uint32_t GetMaterialManagerCount() const override;
  Model::TalmereMaterialManager* GetMaterialManager(std::uint32_t index) override;
  Model::TalmereMaterialManager* GetSkyMaterialManager() override;
  // The current map's weather clock as a fraction of the day; 0 without one.
  float GetTimeOfDayFraction() const override;

 private:
  Layout::TalmereLayoutWorld& world_;
  std::string none_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
