#pragma once

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Map {

// How much a world position's distance to the camera differs from its
// distance to the actor the current map follows (w ignored); 0 while no map
// actor exists, without camera or focus, or when the focus is the camera.
// Never negative. Keeps no state and takes no lock: the caller must not run
// it while another thread replaces the map actor, its focus or the camera.
// Inline: an effect's distance fade asks it for every node it draws.
inline float GetMapFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) {
  const MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  return map != nullptr ? map->GetFocusDistanceOffset(position) : 0.0f;
}

}  // namespace Application::Scene::Actor::Map
