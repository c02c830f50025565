#include "Application/Scene/Actor/Map/MapFocusDistance.h"

#include "Application/Scene/Actor/Map/MapLayoutActor.h"

namespace Application::Scene::Actor::Map {

float GetMapFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) {
  const MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  return map != nullptr ? map->GetFocusDistanceOffset(position) : 0.0f;
}

}  // namespace Application::Scene::Actor::Map
