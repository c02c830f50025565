#pragma once

// The lights that models name, looked up in a map layout by path: a light
// instance's id, or a unit tree's id, "/", then the member's path inside the
// tree (each further "/" going down into the unit's first child unit).

#include <cstddef>

#include "Application/Scene/Actor/Map/InstanceContainers.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// Paths are read up to this many characters.
inline constexpr std::size_t kLightPathLimit = 255;

// `layout` is the map layout's searches (a `TalmereLayoutManager`). The
// light node of the instance the path names; null for an empty path,
// an instance not found, or one that is no light.
YORB::Ulka::Engine::Dw::Renderer::LightNode* FindLightNode(const Instance::InstanceSearches* layout,
                                                           const char* path);
// Within a unit: descends into the first child unit for each "/" while
// there are child units, then the first instance whose id equals the rest.
YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* FindInUnit(
    YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutUnitInfo* unit, const char* rest);
// Count 1 adds the first path's light, count 2 the first's then the
// second's, each only when found; another count adds nothing.
void AddNamedLightsToSet(YORB::Ulka::Engine::Dw::Renderer::LightSet& set,
                         const Instance::InstanceSearches* layout, int count, const char* first,
                         const char* second);

}  // namespace Application::Scene::Actor::Map::LayoutSystem
