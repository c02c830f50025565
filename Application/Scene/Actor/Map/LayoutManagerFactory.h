#pragma once

// What makes the map's layouts by kind. The map's layout world asks the
// installed object factory for every layout it creates and hands it back to
// be destroyed; without one the world makes them itself.

#include <cstdint>

#include "Application/Scene/Actor/Map/LayoutPorts.h"

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutManager;
class TalmereLayoutWorld;

class ILayoutManagerFactory {
 public:
  virtual ~ILayoutManagerFactory() = default;
  // A new layout of the kind for the world, built with the services and the
  // layout id the world gives (neither started nor listed); null when it
  // cannot be made.
  virtual TalmereLayoutManager* CreateLayoutManager(TalmereLayoutWorld& world, std::int32_t kind,
                                                    const LayoutServices& services,
                                                    std::int32_t layoutId) = 0;
  // Deletes a layout the world made; null is ignored.
  virtual void DestroyLayoutManager(TalmereLayoutManager* layout) = 0;
};

}  // namespace Application::Scene::Actor::Map::Layout
