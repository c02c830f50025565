#pragma once

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Map {

// How much a world position's distance to the camera differs from its
// distance to the actor the current map follows (w ignored); 0 while no map
// actor exists, without camera or focus, or when the focus is the camera.
// Never negative. Takes no lock: the caller must not run it while another
// thread replaces the map actor, its focus or the camera.
// Inline: an effect's distance fade asks it for every node it draws. The
// camera and focus actors the host found are kept while the host's change
// word holds (see FocusPair); their positions are read at every query.
inline float GetMapFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) {
  const MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  if (map == nullptr) return 0.0f;
  const FocusPair& pair = map->GetFocusPair();
  if (*pair.changes != pair.seen) map->RefreshFocusPair();
  if (pair.camera == nullptr) return pair.askHost ? map->GetFocusDistanceOffset(position) : 0.0f;
  // Both written by the reads.
  YORB::Ulka::Engine::Math::Vector camera;
  YORB::Ulka::Engine::Math::Vector focus;
  pair.camera->GetPosition(camera);
  pair.focus->GetPosition(focus);
  return FocusDistanceOffset(position, camera, focus);
}

}  // namespace Application::Scene::Actor::Map
